#version 300 es
// Vignette: the edges of the screen darken towards a colour, inside a circle that can grow.
precision mediump float;
in vec2 v_texcoord;
in vec4 v_colour;
uniform sampler2D u_texture;
uniform vec4 u_settings;         // strength, circle size, softness, unused
uniform vec3 u_vignette_colour;  // 0 to 255 a channel
out vec4 o_colour;

void main() {
    vec4 base = texture(u_texture, v_texcoord);
    vec2 d = (v_texcoord - 0.5) * vec2(0.5625, 1.0);
    float dist = length(d) * 2.0;
    float inner = 1.0 - u_settings.y;
    float edge = smoothstep(inner, inner + 0.35 * u_settings.z + 0.01, dist) * u_settings.x;
    vec3 tint = u_vignette_colour / 255.0;
    vec3 rgb = mix(base.rgb, base.rgb * tint * 0.35, edge);
    o_colour = vec4(rgb, 1.0) * v_colour;
}
