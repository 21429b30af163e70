// texture_bank.cpp -- the 41 texture records and the loader that fills them at start-up.
//
// The images are stored in load order; the records are grouped by role, so the two do not
// line up everywhere: images 1..27 fill records 0..26, the six letters (images 28..33) go to
// records 35..40 and the eight icons (images 34..41) to records 27..34.
#include "render/texture_bank.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "image/jpeg_decoder.h"

Texture TextureBank[Texture_Count] = {};

int TextureRecordOfImage(int image)
{
    if (image >= 28 && image <= 33) return image + 7; // letters
    if (image >= 34 && image <= 41) return image - 7; // icons
    return image - 1;
}

// The decoded pixels are 32-bit values whose bytes are blue, green, red, 0 in memory, top row
// first: uploaded as GL_BGRA_EXT into a three-component texture, the fourth byte is dropped
// and t = 0 is the picture's top edge. A decode that gives no pixels leaves the texture
// without an image (it draws as untextured), and the caller goes on with the next picture.
uint32_t glLoadJpegTexture(const uint8_t* image, uint32_t length)
{
    JpegImage decoded = {};
    if (image && length > 0) DecodeJpeg(image, length, &decoded);

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (decoded.Pixels && decoded.Width > 0 && decoded.Height > 0) {
        // Rows in Pixels are PaddedWidth long. Every embedded picture's side is a multiple
        // of 16, so the two agree; should one not, the row length keeps the upload from
        // shearing the picture, and is put back at once.
        bool padded = decoded.PaddedWidth != decoded.Width;
        if (padded) glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(decoded.PaddedWidth));
        glTexImage2D(GL_TEXTURE_2D, 0, 3, GLsizei(decoded.Width), GLsizei(decoded.Height), 0,
                     GL_BGRA_EXT, GL_UNSIGNED_BYTE, decoded.Pixels);
        if (padded) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    FreeJpegImage(&decoded);
    return name;
}

void ResetTextureBank()
{
    for (Texture& t : TextureBank) t = Texture{};
}
