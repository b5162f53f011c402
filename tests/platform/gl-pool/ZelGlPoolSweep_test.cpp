// Free textures and buffers leave the pools after their idle lifetime without any further use
// of the pools: a process at rest holds only what is in use.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ZelGlBufferPool.h"
#include "ZelGlContext.h"
#include "ZelGlPoolCount.h"
#include "ZelGlTexturePool.h"

namespace {

// Polls until the count is back to the one given; the bound only keeps a broken pool from
// hanging the test (the lifetime is two seconds).
bool returnsTo(long (*count)(void), long expected) {
  for (int i = 0; i < 200; ++i) {
    if (count() == expected)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return count() == expected;
}

TEST(PoolSweep, FreeTexturesAndBuffersAreDeletedAfterTheirLifetimeWithoutAnotherUse) {
  const long texturesBefore = ZelGlTexturePool_countLive();
  const long buffersBefore = ZelGlBufferPool_countLive();
  GLuint textures[3] = {};
  GLuint buffers[3] = {};
  ZelGlContext_perform([&](ZelGlContext context) {
    for (int i = 0; i < 3; ++i) {
      // Sizes of their own, as each typed text's image has.
      textures[i] = ZelGlTexturePool_use(context, ZelGlTexturePool_Allocate, GL_TEXTURE_2D, GL_RGBA8,
                                         static_cast<unsigned short>(101 + i), 7, GL_RGBA, nullptr);
      ZelGlTexture_retain(textures[i], nullptr, nullptr);
      buffers[i] = ZelGlPool_use(context, ZelGlPool_ArrayBuffer, 1000 + static_cast<unsigned long>(i));
      ZelGlPool_retain(buffers[i]);
    }
  });
  EXPECT_EQ(ZelGlTexturePool_countLive(), texturesBefore + 3);
  EXPECT_EQ(ZelGlBufferPool_countLive(), buffersBefore + 3);
  for (int i = 0; i < 3; ++i) {
    ZelGlTexture_release(ZelGlTexturePool_Allocate, GL_TEXTURE_2D, GL_RGBA8, static_cast<unsigned short>(101 + i), 7,
                         textures[i]);
    ZelGlPool_release(ZelGlPool_ArrayBuffer, 1000 + static_cast<unsigned long>(i), buffers[i]);
  }
  // Free now, still pooled for a reuse that may come.
  EXPECT_EQ(ZelGlTexturePool_countLive(), texturesBefore + 3);
  EXPECT_EQ(ZelGlBufferPool_countLive(), buffersBefore + 3);
  EXPECT_TRUE(returnsTo(ZelGlTexturePool_countLive, texturesBefore));
  EXPECT_TRUE(returnsTo(ZelGlBufferPool_countLive, buffersBefore));
  ZelGlContext_perform([&](ZelGlContext) {
    for (GLuint name : textures)
      EXPECT_FALSE(glIsTexture(name)) << name;
    for (GLuint name : buffers)
      EXPECT_FALSE(glIsBuffer(name)) << name;
  });
}

} // namespace
