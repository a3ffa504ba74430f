#version 300 es
// Screen glitch: horizontal bands slide by the frame's shift, the colour channels split apart.
precision mediump float;
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float u_vRatio;
uniform float u_threshold;
uniform float u_movimiento;
out vec4 o_colour;

float hash(float n) { return fract(sin(n) * 43758.5453); }

void main() {
    vec2 uv = v_texcoord;
    // Bands 1/24 of the screen tall; about one in ten (threshold 0.01) jumps four times further.
    float band = floor(uv.y * 24.0 * u_vRatio);
    float noise = hash(band + floor(u_movimiento * 4000.0));
    float shift = noise < u_threshold * 10.0 ? u_movimiento * 4.0 : u_movimiento;
    vec2 o = vec2(shift, 0.0);
    float r = texture(u_texture, uv + o).r;
    float g = texture(u_texture, uv).g;
    float b = texture(u_texture, uv - o).b;
    o_colour = vec4(r, g, b, 1.0) * v_colour;
}
