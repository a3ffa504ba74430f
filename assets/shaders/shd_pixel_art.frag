#version 300 es
// Pixelation: the picture is sampled on a coarse grid of pixel_amount cells across, with a faint
// moving scanline.
precision mediump float;
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform float time;
uniform vec2 resolution;
uniform float pixel_amount;
out vec4 o_colour;

void main() {
    vec2 cells = vec2(pixel_amount, pixel_amount * resolution.y / max(resolution.x, 1.0)) / 4.0;
    vec2 uv = (floor(v_texcoord * cells) + 0.5) / cells;
    vec4 c = texture(u_texture, uv);
    float scan = 0.96 + 0.04 * sin((v_texcoord.y * resolution.y + time * 10.0) * 3.14159);
    o_colour = vec4(c.rgb * scan, 1.0) * v_colour;
}
