// Not built yet: every decode gives no picture.
#include "image/jpeg_decoder.h"

void DecodeJpeg(const uint8_t*, uint32_t, JpegImage* image) { image->Pixels = nullptr; }
void FreeJpegImage(JpegImage* image) { *image = JpegImage{}; }
void DecodeJpegResource(const EmbeddedModule*, const char*, JpegImage* image) { image->Pixels = nullptr; }
