#version 300 es
// Invincibility: a rainbow band sweeps across the sprite frame, mixed over its own colours.
precision mediump float;
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform vec2 u_uv;           // left and right texture coordinates of the frame
uniform float u_time;        // seconds
uniform float u_speed;
uniform float u_section;     // share of the frame the band covers
uniform float u_saturation;
uniform float u_brightness;
uniform float u_mix;
out vec4 o_colour;

vec3 hsv(float h, float s, float v) {
    vec3 k = clamp(abs(mod(h * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return v * mix(vec3(1.0), k, s);
}

void main() {
    vec4 base = texture(u_texture, v_texcoord);
    float across = (v_texcoord.x - u_uv.x) / max(u_uv.y - u_uv.x, 1e-5);
    float hue = fract(across * u_section - u_time * u_speed * 0.5);
    vec3 rainbow = hsv(hue, u_saturation, u_brightness);
    o_colour = vec4(mix(base.rgb, rainbow, u_mix), base.a) * v_colour;
}
