#version 300 es
// Distortion by a texture: the red and green of sampler0 push the picture around.
precision mediump float;
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform sampler2D sampler0;
// The frame's rectangle on its atlas page (left, top, right, bottom): the map tiles inside it and
// never reads the frames packed around it. Page coordinates need more than mediump's precision.
uniform highp vec4 sampler0_rect;
uniform float u_vRatio;
out vec4 o_colour;

void main() {
    highp vec2 p = vec2(v_texcoord.x, v_texcoord.y * u_vRatio);
    highp vec2 at = mix(sampler0_rect.xy, sampler0_rect.zw, fract(p * 4.0));
    vec2 n = texture(sampler0, at).rg - 0.5;
    o_colour = texture(u_texture, v_texcoord + n * 0.02) * v_colour;
}
