// The texture bank after start-up and the loader, on real GL with the embedded pictures.
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "assets/resources.h"
#include "image/jpeg_decoder.h"
#include "render/helpers.h"
#include "render/texture_bank.h"
#include "tests/render/gl_fixture.h"

namespace {

// Reads from whatever texture is bound to GL_TEXTURE_2D, so callers bind the texture first.
GLint TexParameter(GLenum what)
{
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, what, &v);
    return v;
}

GLint LevelParameter(GLenum what)
{
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &v);
    return v;
}

// Image n (1..41) decoded; no pixels when it fails to decode.
struct Decoded {
    JpegImage Image = {};
    explicit Decoded(int n)
    {
        // A null entry leaves Image zeroed, so Ok() returns false.
        const EmbeddedResource* item = Embedded_Images[n - 1];
        if (item) DecodeJpeg(item->Data, item->Size, &Image);
    }
    ~Decoded() { FreeJpegImage(&Image); }
    bool Ok() const { return Image.Pixels && Image.Width > 0; }
};

// The texture's level 0 as bytes blue, green, red, alpha.
std::vector<uint8_t> TextureBytes(GLuint name, int* width, int* height)
{
    glBindTexture(GL_TEXTURE_2D, name);
    *width = LevelParameter(GL_TEXTURE_WIDTH);
    *height = LevelParameter(GL_TEXTURE_HEIGHT);
    std::vector<uint8_t> bytes(size_t(4) * *width * *height);
    // Alignment 1 keeps rows exactly 4 x width bytes apart, matching the vector's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// True when the texture holds exactly the image's pixels (the fourth byte aside).
bool HoldsImage(GLuint name, const JpegImage& image)
{
    int w = 0, h = 0;
    std::vector<uint8_t> bytes = TextureBytes(name, &w, &h);
    if (uint32_t(w) != image.Width || uint32_t(h) != image.Height) return false;
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(image.Pixels);
    // Bytes are compared at the same index in both buffers, so the image's rows are read Width
    // pixels apart. This matches its buffer only when PaddedWidth equals Width, meaning Width is a
    // multiple of 16.
    for (size_t i = 0; i < bytes.size(); i += 4)
        if (std::memcmp(&bytes[i], &pixels[i], 3) != 0) return false;
    return true;
}

// Mean colour of a block of a frame region split into n x n blocks.
void BlockMeans(const Frame& f, int x0, int y0, int side, int n, std::vector<double>* out)
{
    // Block side in frame pixels. Example: side 256 split 4 ways gives 64 x 64 blocks, producing 4
    // * 4 * 3 = 48 means.
    int b = side / n;
    for (int by = 0; by < n; ++by)
        for (int bx = 0; bx < n; ++bx)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int y = 0; y < b; ++y)
                    for (int x = 0; x < b; ++x) sum += f.At(x0 + bx * b + x, y0 + by * b + y)[c];
                out->push_back(sum / (b * b));
            }
}

void ImageBlockMeans(const JpegImage& image, int n, bool flipped, std::vector<double>* out)
{
    // Only Width sets the block side, and the same side is used vertically. For a 128-wide image
    // with n = 4, blocks are 32 pixels.
    int b = int(image.Width) / n;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(image.Pixels);
    for (int by = 0; by < n; ++by)
        for (int bx = 0; bx < n; ++bx)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int y = 0; y < b; ++y)
                    for (int x = 0; x < b; ++x) {
                        int row = by * b + y;
                        // Mirrors the image top to bottom, giving the means an upside-down texture
                        // would show.
                        if (flipped) row = int(image.Height) - 1 - row;
                        // Rows are PaddedWidth pixels apart. Pixel bytes run blue, green, red, as
                        // the BGRA read-back returns them, so channel c is read from byte 2 - c.
                        sum += p[4 * (size_t(row) * image.PaddedWidth + bx * b + x) + 2 - c];
                    }
                out->push_back(sum / (b * b));
            }
}

double MeanDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
    // Mean absolute difference per entry on the 0..255 scale. The two vectors must have the same
    // length.
    return d / a.size();
}

// Draws a texture 1:1-ish as a 256 x 256 pixel square at the window's left bottom, with
// texture coordinates 0..s across and 0..1 down (t = 0 at the top).
void DrawTextureSquare(GLuint name, float s, int side)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Projection in window pixels with y up, so vertex units are pixels from the bottom-left
    // corner.
    glOrtho(0, Test_Width, 0, Test_Height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    // White, so the default modulate environment draws texels unchanged.
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    // The top edge gets t = 0, so the picture is upright only if the loader stored the image's
    // first row at t = 0. The width is side * s: 1.5 with side 256 gives 384 pixels.
    glVertex2f(0, float(side));
    glTexCoord2f(s, 0);
    glVertex2f(float(side) * s, float(side));
    glTexCoord2f(s, 1);
    glVertex2f(float(side) * s, 0);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

TEST(TextureBank, AfterStartUpFortyOneDistinctNamesAndNothingElse)
{
    std::set<uint32_t> names;
    for (int i = 0; i < Texture_Count; ++i) {
        EXPECT_NE(TextureBank[i].Handle, 0u) << "record " << i;
        EXPECT_TRUE(glIsTexture(TextureBank[i].Handle)) << "record " << i;
        // The set counts each name once, so a size of 41 means 41 different names across all
        // records.
        names.insert(TextureBank[i].Handle);
        for (uint32_t field : TextureBank[i].Unused) EXPECT_EQ(field, 0u) << "record " << i;
    }
    EXPECT_EQ(names.size(), 41u);
}

TEST(TextureBank, EachTextureHasTheLoadersParameters)
{
    for (int i = 0; i < Texture_Count; ++i) {
        glBindTexture(GL_TEXTURE_2D, TextureBank[i].Handle);
        EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR) << i;
        EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR) << i;
        EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT) << i;
        EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_REPEAT) << i;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST(TextureBank, LettersAndIconsSitInTheirRecords)
{
    Decoded letterT(28), spider(34), last(41), first(1);
    ASSERT_TRUE(letterT.Ok() && spider.Ok() && last.Ok() && first.Ok());
    // Image 28 lives in record 35 and image 34 in record 27, so records do not follow image order.
    // The two negative checks show HoldsImage tells these pictures apart.
    EXPECT_TRUE(HoldsImage(TextureBank[35].Handle, letterT.Image));
    EXPECT_TRUE(HoldsImage(TextureBank[27].Handle, spider.Image));
    EXPECT_FALSE(HoldsImage(TextureBank[35].Handle, spider.Image));
    EXPECT_FALSE(HoldsImage(TextureBank[27].Handle, letterT.Image));
    EXPECT_TRUE(HoldsImage(TextureBank[34].Handle, last.Image));
    // Image 1 is held by ConeNet rather than by a bank record.
    EXPECT_TRUE(HoldsImage(ConeNet.Handle, first.Image));
    glBindTexture(GL_TEXTURE_2D, TextureBank[35].Handle);
    // Three components: the format as asked (3) or its name for it.
    GLint format = LevelParameter(GL_TEXTURE_INTERNAL_FORMAT);
    // Queried format 3 is the legacy component count passed to glTexImage2D; drivers may also
    // report GL_RGB or GL_RGB8.
    EXPECT_TRUE(format == 3 || format == GL_RGB || format == GL_RGB8) << format;
    EXPECT_EQ(LevelParameter(GL_TEXTURE_ALPHA_SIZE), 0);
}

TEST(TextureBank, PictureUprightWithTAtZeroOnTop)
{
    for (int image : {4, 9, 28}) { // the eye, the warning card, the letter T
        ResetGlState();
        Decoded d(image);
        ASSERT_TRUE(d.Ok());
        DrawTextureSquare(TextureBank[TextureRecordOfImage(image)].Handle, 1.0f, 256);
        Frame f = ReadBackBuffer();
        SaveFrame(f, "upright-" + std::to_string(image));
        std::vector<double> shown, upright, flipped;
        // The square's 256 x 256 region of the frame, starting at row Test_Height - 256.
        BlockMeans(f, 0, Test_Height - 256, 256, 4, &shown);
        ImageBlockMeans(d.Image, 4, false, &upright);
        ImageBlockMeans(d.Image, 4, true, &flipped);
        double du = MeanDifference(shown, upright), df = MeanDifference(shown, flipped);
        EXPECT_LT(du, 4.0) << image;
        // The mirrored comparison must be worse by more than 4. A picture nearly symmetric top to
        // bottom could not meet this margin in either orientation.
        EXPECT_GT(df, du + 4.0) << image << ": the picture is not told from its mirror image";
    }
    ResetGlState();
}

TEST(TextureBank, CoordinatesPastOneRepeatThePicture)
{
    ResetGlState();
    // 0..1.5 across 384 pixels: the column at s + 1 is 256 pixels right of the column at s.
    DrawTextureSquare(CubeFront.Handle, 1.5f, 256);
    Frame f = ReadBackBuffer();
    SaveFrame(f, "repeat-1.5");
    int differing = 0;
    // Samples every third pixel in columns 2..125 against the column 256 to the right. All of
    // these lie inside the 384-pixel width, and the tolerance of 2 allows for filtering.
    for (int y = Test_Height - 256; y < Test_Height; y += 3)
        for (int x = 2; x < 126; x += 3)
            for (int c = 0; c < 3; ++c)
                differing += std::abs(f.At(x, y)[c] - f.At(x + 256, y)[c]) > 2;
    EXPECT_EQ(differing, 0);
    ResetGlState();
}

TEST(GlLoadJpegTexture, AStreamWithNoPictureGivesATextureWithNoImage)
{
    // SOI, then EOI, then two stray bytes: the stream contains no frame header.
    const uint8_t garbage[] = {0xFF, 0xD8, 0xFF, 0xD9, 0x00, 0x01};
    // Three inputs: the whole garbage stream, only its SOI, and null with zero length.
    for (auto [data, length] : {std::pair<const uint8_t*, uint32_t>{garbage, sizeof garbage},
                                {garbage, 2u},
                                {nullptr, 0u}}) {
        GLuint name = glLoadJpegTexture(data, length);
        EXPECT_NE(name, 0u);
        // The new name must be left bound, since the checks below read from the bound texture.
        EXPECT_EQ(GLuint([] {
                      GLint v;
                      glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
                      return v;
                  }()),
                  name);
        // Width 0 shows no image was specified, yet the loader's wrap parameter was still set and
        // no GL error was raised.
        EXPECT_EQ(LevelParameter(GL_TEXTURE_WIDTH), 0);
        EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteTextures(1, &name);
    }
}

TEST(GlLoadJpegTexture, APictureWhoseSidesAreNoMultipleOf16IsNotSheared)
{
    // Image 3 (128 x 128) with its frame header saying 120 x 100: the decoder gives the
    // top-left 120 x 100 of the picture in rows 128 pixels long (PaddedWidth 128).
    const EmbeddedResource* item = Embedded_Images[2];
    std::vector<uint8_t> stream(item->Data, item->Data + item->Size);
    size_t sof = 0;
    // Searches for the first SOF0 marker after SOI. The bound i + 9 keeps sof + 8 in range, and a
    // result of 0 means no marker was found, since the search starts at offset 2.
    for (size_t i = 2; i + 9 < stream.size(); ++i)
        if (stream[i] == 0xFF && stream[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u);
    // Frame header layout: marker (2 bytes), length (2), precision (1), then height at offsets 5-6
    // and width at 7-8, each big-endian.
    ASSERT_EQ(stream[sof + 5] << 8 | stream[sof + 6], 128);
    stream[sof + 5] = 0;
    stream[sof + 6] = 100; // height
    stream[sof + 7] = 0;
    stream[sof + 8] = 120; // width
    Decoded whole(3);
    ASSERT_TRUE(whole.Ok());
    GLuint name = glLoadJpegTexture(stream.data(), uint32_t(stream.size()));
    int w = 0, h = 0;
    std::vector<uint8_t> bytes = TextureBytes(name, &w, &h);
    ASSERT_EQ(w, 120);
    ASSERT_EQ(h, 100);
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(whole.Image.Pixels);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += std::memcmp(&bytes[4 * (size_t(y) * w + x)],
                                     &pixels[4 * (size_t(y) * 128 + x)], 3) != 0;
    EXPECT_EQ(differing, 0);
    GLint rowLength = -1;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(rowLength, 0) << "the unpack row length is put back";
    glDeleteTextures(1, &name);
}
