#version 130

// The quad's corners are already in normalized device coordinates; the fragment shader gets the
// position interpolated across the window, from (-1, -1) at the bottom left to (1, 1) at the top
// right, whatever the window's size.

in vec2 PositionNDC;

out vec2 position;

void main()
{
    position = PositionNDC;
    gl_Position = vec4(PositionNDC, 0.0, 1.0);
}
