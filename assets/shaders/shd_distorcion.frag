#version 300 es
// Distortion by a texture: the red and green of sampler0 push the picture around.
precision mediump float;
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform sampler2D sampler0;
uniform float u_vRatio;
out vec4 o_colour;

void main() {
    vec2 p = vec2(v_texcoord.x, v_texcoord.y * u_vRatio);
    // The bound frame may be a small part of an atlas page: sample it as a whole page and let the
    // wrap in fract() tile it, which is enough for a noise-like distortion map.
    vec2 n = texture(sampler0, fract(p * 4.0)).rg - 0.5;
    o_colour = texture(u_texture, v_texcoord + n * 0.02) * v_colour;
}
