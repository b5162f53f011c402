/*
 * Checks the shared OpenGL context and the small records built around it. A block given to perform
 * runs before perform returns, with the context current on the calling thread; nested blocks run
 * in place and blocks of different threads exclude each other. Tests that call GL therefore do so
 * inside perform and may read captured locals right after it. The pixel format tests take the
 * multisample limit from the context and then work on plain records outside perform.
 */
#include "ZelGlContext.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "ZelGlPixelFormat.h"
#include "ZelShaderContext.h"

TEST(GlContext, isCurrentOnlyInsidePerform) {
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_FALSE(ZelGlContext_isPerforming());
  bool ran = false;
  ZelGlContext_perform([&](ZelGlContext context) {
    ran = true;
    EXPECT_NE(context, nullptr);
    EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
    EXPECT_TRUE(ZelGlContext_isPerforming());
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_FALSE(ZelGlContext_isPerforming());
}

TEST(GlContext, nestedPerformRunsAtOnceWithTheSameContext) {
  // The order 1, 2, 3 shows that the inner block runs in place. A deferred one would give 1, 3, 2,
  // and one that waited for the outer block to end would hang.
  std::vector<int> order;
  ZelGlContext outer = nullptr, inner = nullptr;
  ZelGlContext_perform([&](ZelGlContext context) {
    outer = context;
    order.push_back(1);
    ZelGlContext_perform([&](ZelGlContext nested) {
      inner = nested;
      order.push_back(2);
    });
    order.push_back(3);
    // Still current after the nested block returned.
    EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
  });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(outer, inner);
}

TEST(GlContext, performsFromOtherThreadsNeverOverlap) {
  std::atomic<int> inside{0};
  // The highest number of threads ever seen inside a block together; anything above 1 means two
  // blocks overlapped.
  std::atomic<int> mostInside{0};
  int runs = 0; // written only inside perform: a race here would be a missing exclusion
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i)
        ZelGlContext_perform([&](ZelGlContext) {
          int now = ++inside;
          int seen = mostInside.load();
          // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends
          // once this thread's value is stored or another thread has stored one at least as high.
          while (now > seen && !mostInside.compare_exchange_weak(seen, now)) {
          }
          ++runs;
          glFinish();
          --inside;
        });
    });
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(mostInside.load(), 1);
  // Six threads with 20 blocks each make 120; lost increments of the plain int would leave it
  // lower.
  EXPECT_EQ(runs, 120);
}

TEST(GlContext, isACompatibilityContextWithTheDriversMultisampleLimit) {
  ZelGlContext_perform([](ZelGlContext context) {
    EXPECT_FALSE(ZelGlContext_isOpenGL32Core(context));
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    EXPECT_EQ(ZelGlContext_getMaximumSupportedMultisampling(context), samples);
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    // The number 4 is expected of Mesa's software renderer only. On other drivers the limit just
    // has to match what GL reports.
    if (renderer && strstr(renderer, "llvmpipe")) {
      EXPECT_EQ(samples, 4);
    }
  });
  // Without a context the limit is 0 and GL isn't asked, so this is valid outside perform.
  EXPECT_EQ(ZelGlContext_getMaximumSupportedMultisampling(nullptr), 0);
}

TEST(GlContext, errorCheckReportsAndClearsPendingErrors) {
  ZelGlContext_perform([](ZelGlContext context) {
    // GL keeps the error pending until someone reads it, so it is still there when the check runs.
    glEnable(0xFFFF); // GL_INVALID_ENUM
    testing::internal::CaptureStderr();
    ZEL_VGL(context);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("GL_INVALID_ENUM"), std::string::npos) << log;
    // The message names this source file, so the check reports the place where it was written.
    EXPECT_NE(log.find("ZelGlContext_test.cpp"), std::string::npos) << log;
    // Reading an error clears it. If the check left it pending, a later check would report it at
    // the wrong place.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  });
}

TEST(GlPixelFormat, lowersMultisamplingToTheLimit) {
  int limit = 0;
  ZelGlContext_perform([&](ZelGlContext context) { limit = ZelGlContext_getMaximumSupportedMultisampling(context); });
  struct Case {
    int asked;
    int expected;
  };
  // Negative requests count as none and larger ones are lowered. With a limit of 4 the expected
  // values are 0, 0, 2, 4, 4 and 4.
  const Case cases[] = {{0, 0}, {-3, 0}, {2, std::min(2, limit)}, {limit, limit}, {limit * 2, limit}, {64, limit}};
  for (const Case &c : cases) {
    ZelGlPixelFormat format = ZelGlContext_makePlatformPixelFormat(false, c.asked, -1);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->multisampling, c.expected) << "asked " << c.asked;
    // Both start at -1, so a description that succeeds without writing its result is noticed.
    int samples = -1, sampleBuffers = -1;
    EXPECT_EQ(ZelGlPixelFormat_describe(format, 0, ZelGlPixelFormat_Samples, &samples), ZelGlPixelFormat_NoError);
    EXPECT_EQ(ZelGlPixelFormat_describe(format, 0, ZelGlPixelFormat_SampleBuffers, &sampleBuffers), 0);
    EXPECT_EQ(samples, c.expected);
    // There is one sample buffer when multisampling is on and none otherwise, whatever the sample
    // count.
    EXPECT_EQ(sampleBuffers, c.expected > 0 ? 1 : 0);
    ZelGlPixelFormat_release(format);
  }
}

TEST(GlPixelFormat, describesAttributesAndRejectsWhatItDoesNotKnow) {
  ZelGlPixelFormat withDepth = ZelGlContext_makePlatformPixelFormat(true, 0, -1);
  // The last argument comes back as the display mask: 3 goes in here and is read again below.
  ZelGlPixelFormat withoutDepth = ZelGlContext_makePlatformPixelFormat(false, 0, 3);
  int value = 0;
  EXPECT_EQ(ZelGlPixelFormat_describe(withDepth, 0, ZelGlPixelFormat_DepthSize, &value), 0);
  EXPECT_GT(value, 0);
  EXPECT_EQ(ZelGlPixelFormat_describe(withoutDepth, 0, ZelGlPixelFormat_DepthSize, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(ZelGlPixelFormat_describe(withoutDepth, 0, ZelGlPixelFormat_DisplayMask, &value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(ZelGlPixelFormat_describe(withoutDepth, 0, ZelGlPixelFormat_RendererID, &value), 0);
  EXPECT_EQ(value, ZelGlContext_getCurrentRendererId(nullptr));
  // 1 (all renderers) is an attribute this record does not carry: it reads as 0.
  value = 7;
  EXPECT_EQ(ZelGlPixelFormat_describe(withoutDepth, 0, 1, &value), 0);
  EXPECT_EQ(value, 0);

  // Each of the three failing calls must leave the output untouched, so 42 survives an unknown
  // attribute, a second argument other than 0 and a null format, which each give their own error
  // code.
  value = 42;
  EXPECT_EQ(ZelGlPixelFormat_describe(withoutDepth, 0, 2, &value), ZelGlPixelFormat_BadAttribute);
  EXPECT_EQ(ZelGlPixelFormat_describe(withoutDepth, 1, ZelGlPixelFormat_ColorSize, &value), ZelGlPixelFormat_BadValue);
  EXPECT_EQ(ZelGlPixelFormat_describe(nullptr, 0, ZelGlPixelFormat_ColorSize, &value), ZelGlPixelFormat_BadPixelFormat);
  EXPECT_EQ(value, 42);
  EXPECT_STRNE(ZelGlPixelFormat_getErrorString(ZelGlPixelFormat_BadAttribute), "");
  ZelGlPixelFormat_release(withDepth);
  ZelGlPixelFormat_release(withoutDepth);
  // Null must be accepted without effect.
  ZelGlPixelFormat_release(nullptr);
}

TEST(ShaderContext, initIsIdempotentAndGivesAFreeSemaphore) {
  ZelShaderContext_init();
  std::binary_semaphore *first = ZelShaderContext_semaphore;
  ASSERT_NE(first, nullptr);
  ZelShaderContext_init();
  EXPECT_EQ(ZelShaderContext_semaphore, first);
  // The first attempt takes the single permit and the second finds none. This shows that the
  // semaphore starts free and that the second init neither replaced it nor took its permit.
  EXPECT_TRUE(ZelShaderContext_semaphore->try_acquire());
  EXPECT_FALSE(ZelShaderContext_semaphore->try_acquire());
  // The pointer is made up and serves as a map key only; it is never followed. The entry is erased
  // again because the map outlives the test.
  ZelShaderContextMap[reinterpret_cast<ZelGlContext>(0x10)] = 5;
  EXPECT_EQ(ZelShaderContextMap.at(reinterpret_cast<ZelGlContext>(0x10)), 5u);
  ZelShaderContextMap.erase(reinterpret_cast<ZelGlContext>(0x10));
  // Gives back the permit taken above; otherwise the next user in this process would wait forever.
  ZelShaderContext_semaphore->release();
}
