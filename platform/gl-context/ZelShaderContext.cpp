#include "ZelShaderContext.h"

#include <atomic>
#include <mutex>

std::unordered_map<ZelGlContext, unsigned int> ZelShaderContextMap;
std::binary_semaphore *ZelShaderContext_semaphore = nullptr;

extern "C" void ZelShaderContext_init(void) {
  static std::once_flag once;
  std::call_once(once, [] {
    // Lives for the whole process: the map may be consulted until exit.
    ZelShaderContext_semaphore = new std::binary_semaphore(1);
  });
}
