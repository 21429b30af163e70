// jpeg_resource.cpp -- decoding a JPEG stream built into the program, found by name.
//
// Kept apart from the decoder so that th_image does not need the embedded data: whoever
// calls DecodeJpegResource links th_assets (FindEmbeddedResource).
#include "image/jpeg_decoder.h"

#include "assets/resources.h"

void DecodeJpegResource(const EmbeddedModule* module, const char* name, JpegImage* image)
{
    if (image == nullptr) return;
    const EmbeddedResource* resource = FindEmbeddedResource(module, name, "RCDATA");
    // No such item: the same outcome as a stream without a picture, null Pixels; the other
    // fields keep their values, as for a stream without SOF0.
    if (resource == nullptr) {
        image->Pixels = nullptr;
        return;
    }
    DecodeJpeg(resource->Data, resource->Size, image);
}
