// The fragment stage of placeholder passes that read one image.
uniform sampler2D Image;
in vec2 vUV;
out vec4 FragColor;

void main() { FragColor = texture(Image, vUV); }
