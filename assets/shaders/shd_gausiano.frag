#version 300 es
// Oscillating blur: a small Gaussian-weighted smear whose width and side follow the threshold.
precision mediump float;
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float u_vRatio;
uniform float u_threshold;
out vec4 o_colour;

void main() {
    vec2 step = vec2(u_threshold, u_threshold * u_vRatio * 0.5625);
    vec4 acc = texture(u_texture, v_texcoord) * 0.2270;
    acc += texture(u_texture, v_texcoord + step * 1.0) * 0.1945;
    acc += texture(u_texture, v_texcoord - step * 1.0) * 0.1945;
    acc += texture(u_texture, v_texcoord + step * 2.0) * 0.1216;
    acc += texture(u_texture, v_texcoord - step * 2.0) * 0.1216;
    acc += texture(u_texture, v_texcoord + step * 3.0) * 0.0541;
    acc += texture(u_texture, v_texcoord - step * 3.0) * 0.0541;
    o_colour = vec4(acc.rgb / 0.9674, 1.0) * v_colour;
}
