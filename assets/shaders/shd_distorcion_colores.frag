#version 300 es
// Colour distortion: a radial blur whose channels spread apart away from the centre.
precision mediump float;
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float maxBlurStrength;
uniform float resolution;
uniform float radius;
uniform float dir;
out vec4 o_colour;

void main() {
    vec2 c = v_texcoord - 0.5;
    float strength = smoothstep(0.0, radius, length(c)) * maxBlurStrength / resolution;
    vec2 step = normalize(c + 1e-5) * strength * dir;
    vec3 acc = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        float k = float(i) / 7.0;
        acc.r += texture(u_texture, v_texcoord - step * k * 1.5).r;
        acc.g += texture(u_texture, v_texcoord - step * k).g;
        acc.b += texture(u_texture, v_texcoord - step * k * 0.5).b;
    }
    o_colour = vec4(acc / 8.0, 1.0) * v_colour;
}
