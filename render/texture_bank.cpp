// Not built yet: the loader makes no textures.
#include "render/texture_bank.h"

Texture TextureBank[Texture_Count] = {};

int TextureRecordOfImage(int image) { return image - 1; }
uint32_t glLoadJpegTexture(const uint8_t*, uint32_t) { return 0; }
void ResetTextureBank() { for (Texture& t : TextureBank) t = Texture{}; }
