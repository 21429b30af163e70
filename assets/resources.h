// resources.h -- the data built into the executable, found by name.
//
// The program carries its pictures, its setup dialog's template and its icon inside the
// binary (there is no resource section on this platform). Each item is a named, typed run of
// bytes with its length; the module is the table of all of them. Plain data, no code beyond
// the lookup: image/ and platform/ both read it.
#pragma once

#include <cstdint>

struct EmbeddedResource {
    const char* Name;    // e.g. "ConeNet", "SetupDialog", "ICON"
    const char* Type;    // "RCDATA" (JPEG stream), "DIALOG" (template text), "ICON"
    const uint8_t* Data; // first byte
    uint32_t Size;       // length in bytes
};

struct EmbeddedModule {
    const EmbeddedResource* Resources;
    uint32_t Count;
};

// Everything built into this program.
extern const EmbeddedModule Program_Module;

// The item of that name and type, or null.
const EmbeddedResource* FindEmbeddedResource(const EmbeddedModule* module, const char* name,
                                             const char* type);

// The 41 JPEG streams in load order (image 1 first); see render/texture_bank.h for the
// records they fill.
constexpr int Embedded_Image_Count = 41;
extern const EmbeddedResource* const Embedded_Images[Embedded_Image_Count];
