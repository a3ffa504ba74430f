#version 300 es
// The runtime's vertex stream: positions in the picture's units, atlas coordinates, blend colour.
in vec2 a_position;
in vec2 a_texcoord;
in vec4 a_colour;
uniform mat4 u_projection;
out vec2 v_texcoord;
out vec4 v_colour;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_texcoord = a_texcoord;
    v_colour = a_colour;
}
