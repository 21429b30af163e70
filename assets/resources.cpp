/*
 * Finds an embedded item by scanning the module's table in order for an exact match of both name
 * and type strings.
 */
#include "assets/resources.h"

#include <cstring>

const EmbeddedResource* FindEmbeddedResource(const EmbeddedModule* module, const char* name,
                                             const char* type)
{
    if (module == nullptr || name == nullptr || type == nullptr) return nullptr;
    for (uint32_t i = 0; i < module->Count; i++) {
        const EmbeddedResource& r = module->Resources[i];
        // When two entries match, the one earlier in the table is returned.
        if (std::strcmp(r.Name, name) == 0 && std::strcmp(r.Type, type) == 0) return &r;
    }
    return nullptr;
}
