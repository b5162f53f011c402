#include "ZelHeap.h"
#include "ZelHeapCount.h"

#include "ZelLog.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include <sys/mman.h>

// The registry is laid out by address, like a page table: every 16 bytes of address space
// have one 64-bit word, so the registry is as local as the allocator that hands out the
// addresses (a freed and reused chunk finds its word where it left it, in cache) and is never
// rehashed. A word holds the reference count and the
// registration in one atomic value, so retain and release are one atomic addition each and
// take no lock. What registered a pointer (its deallocator and source location) is kept once
// per distinct registration site and named in the word by its index.
//
// A second pointer within the same 16 bytes as a registered one (small static objects lie
// that close), and a pointer beyond the 47-bit user address space, live in a small map under
// a lock instead; the granule's word then carries a flag that sends lookups there.

namespace {

// --- Registration sites -------------------------------------------------------------------

struct Site {
  void (*deallocate)(void *);
  const char *file;
  unsigned int line;
};

constexpr uint32_t siteCapacity = 1u << 16;
constexpr size_t siteTableSize = 2 * siteCapacity; // at most half full

// A site's key beside its index in the lookup table, so a lookup reads one entry.
struct SiteEntry {
  void (*deallocate)(void *);
  const char *file;
  unsigned int line;
  uint32_t index; // index + 1, published last; 0 for an empty entry
};

// Zero-initialised (in .bss: pages are mapped on first touch) and never destroyed, so they
// serve objects released from static destructors at exit.
Site sites[siteCapacity];
// The values of each site registered and not yet deallocated (for diagnostics).
std::atomic<long> siteLive[siteCapacity];
SiteEntry siteTable[siteTableSize];
std::mutex sitesMutex;
uint32_t siteCount = 0; // guarded by sitesMutex

size_t siteHome(void (*deallocate)(void *), const char *file, unsigned int line) {
  const uint64_t bits = (reinterpret_cast<uintptr_t>(file) * 0x9E3779B97F4A7C15ull + line) ^
                        (reinterpret_cast<uintptr_t>(deallocate) * 0xff51afd7ed558ccdull);
  return static_cast<size_t>((bits ^ (bits >> 29)) * 0xc4ceb9fe1a85ec53ull >> 47) & (siteTableSize - 1);
}

bool siteMatches(const SiteEntry &entry, void (*deallocate)(void *), const char *file, unsigned int line) {
  return entry.deallocate == deallocate && entry.file == file && entry.line == line;
}

// The index of a site, added on first use; -1 when the table is full. Lookups take no lock:
// an entry's index is published (release) only after its key is written.
int64_t internSite(void (*deallocate)(void *), const char *file, unsigned int line) {
  const size_t home = siteHome(deallocate, file, line);
  for (size_t i = home;; i = (i + 1) & (siteTableSize - 1)) {
    const SiteEntry &entry = siteTable[i];
    uint32_t index = std::atomic_ref(siteTable[i].index).load(std::memory_order_acquire);
    if (index == 0)
      break;
    if (siteMatches(entry, deallocate, file, line))
      return index - 1;
  }
  std::lock_guard lock(sitesMutex);
  size_t i = home;
  for (;; i = (i + 1) & (siteTableSize - 1)) {
    uint32_t index = std::atomic_ref(siteTable[i].index).load(std::memory_order_relaxed);
    if (index == 0)
      break;
    if (siteMatches(siteTable[i], deallocate, file, line))
      return index - 1;
  }
  if (siteCount == siteCapacity)
    return -1;
  sites[siteCount] = {deallocate, file, line};
  siteTable[i].deallocate = deallocate;
  siteTable[i].file = file;
  siteTable[i].line = line;
  std::atomic_ref(siteTable[i].index).store(++siteCount, std::memory_order_release);
  return siteCount - 1;
}

// --- The word of a granule ----------------------------------------------------------------

// bits 0-15: the site; 16-19: the pointer's offset in its granule; 20-22: flags; 32-63: the
// reference count. Counts change by atomic addition, and with the count on top an addition
// can't reach the other fields (a carry leaves the word), so an addition that turns out to
// have landed on a word that doesn't hold the pointer is simply taken back.
constexpr int offsetShift = 16;
constexpr uint64_t registeredBit = 1ull << 20;
constexpr uint64_t overflowBit = 1ull << 21; // other pointers of this granule are in the map
constexpr uint64_t singletonBit = 1ull << 22;
// Held by ZelHeap_trim on the free words of a table page it is about to give back: a
// registration meeting it waits until the page is back (all zero) or the trim let it go.
constexpr uint64_t reclaimingBit = 1ull << 23;
constexpr int countShift = 32;
constexpr uint64_t one = 1ull << countShift;

uint32_t countOf(uint64_t word) {
  return static_cast<uint32_t>(word >> countShift);
}
uint32_t siteOf(uint64_t word) {
  return static_cast<uint32_t>(word & 0xffff);
}
uint64_t offsetOf(const void *pointer) {
  return reinterpret_cast<uintptr_t>(pointer) & 15;
}
// Whether the word holds this pointer's registration.
bool holds(uint64_t word, const void *pointer) {
  return (word & registeredBit) && ((word >> offsetShift) & 15) == offsetOf(pointer);
}
// A word free for a registration: none there, no addition on its way back, and its page not
// being given back.
bool isFree(uint64_t word) {
  return !(word & (registeredBit | reclaimingBit)) && countOf(word) == 0;
}

using Word = std::atomic_ref<uint64_t>;

// --- The address table --------------------------------------------------------------------

// Two levels: one entry per 16 MB of the 47-bit user address space (64 MB of entries in
// .bss, of which only the pages that cover used address space are ever touched), and leaves
// of one word per granule of such a 16 MB region (8 MB each, mapped without reserving, so
// only the parts that cover used memory take pages). One load finds a pointer's word.
constexpr unsigned addressBits = 47;
constexpr unsigned granuleBits = 4;
constexpr unsigned leafBits = 20;
constexpr unsigned topBits = addressBits - granuleBits - leafBits;
constexpr size_t leafBytes = sizeof(uint64_t) << leafBits;

uint64_t *leaves[size_t{1} << topBits];

// The leaves made so far, for ZelHeap_trim (which must not read all of leaves: untouched, it
// takes no memory). Never destroyed, like the map below.
struct LeafList {
  std::mutex mutex;
  std::vector<uint64_t *> made;
  std::mutex trimming; // one trim at a time
};
LeafList &leafList() {
  static LeafList *instance = new LeafList;
  return *instance;
}

// Neighbouring granules get words on different cache lines (within a run of 256), so objects
// that sit side by side but are used by different threads don't contend for one line.
constexpr size_t wordIndex(uintptr_t granule) {
  const uintptr_t inLeaf = granule & ((uintptr_t{1} << leafBits) - 1);
  return (inLeaf & ~uintptr_t{255}) | ((inLeaf & 7) << 5) | ((inLeaf >> 3) & 31);
}

// The leaf made for an entry of leaves, or the one another thread made first; null when
// memory runs out. Leaves are never unmapped: like a page table, they cover address space
// the program has used. Their pages that hold no registration are given back by ZelHeap_trim.
__attribute__((noinline)) uint64_t *makeLeaf(size_t top) {
  void *made = mmap(nullptr, leafBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (made == MAP_FAILED)
    return nullptr;
  uint64_t *expected = nullptr;
  if (std::atomic_ref(leaves[top])
          .compare_exchange_strong(expected, static_cast<uint64_t *>(made), std::memory_order_acq_rel,
                                   std::memory_order_acquire)) {
    LeafList &list = leafList();
    std::lock_guard lock(list.mutex);
    list.made.push_back(static_cast<uint64_t *>(made));
    return static_cast<uint64_t *>(made);
  }
  munmap(made, leafBytes);
  return expected;
}

// The word of a pointer's granule, or null when there is none. With make set, the leaf is
// added when missing (null then only outside the address space or when memory runs out).
inline uint64_t *wordFor(const void *pointer, bool make) {
  const auto address = reinterpret_cast<uintptr_t>(pointer);
  if (address >> addressBits) [[unlikely]]
    return nullptr;
  const size_t top = address >> (granuleBits + leafBits);
  uint64_t *leaf = std::atomic_ref(leaves[top]).load(std::memory_order_acquire);
  if (!leaf) [[unlikely]] {
    if (!make)
      return nullptr;
    leaf = makeLeaf(top);
    if (!leaf)
      return nullptr;
  }
  return leaf + wordIndex(address >> granuleBits);
}

struct Entry {
  int count = 0;
  uint32_t site = 0;
  bool singleton = false;
};

// Pointers that share a granule with another registered pointer, or lie outside the table.
struct Overflow {
  std::mutex mutex;
  std::unordered_map<const void *, Entry> entries;
};

// Never destroyed: objects may be released from static destructors at exit.
Overflow &overflow() {
  static Overflow *instance = new Overflow;
  return *instance;
}

void logDuplicate(const void *pointer, const char *variableName, const char *file, unsigned int line) {
  ZelLog(__FILE__, __LINE__, __func__, "Pointer %p (%s, registered at %s:%u) is already registered", pointer,
         variableName ? variableName : "?", file ? file : "?", line);
}

void logNoReferences(const void *pointer, const Site &site) {
  ZelLog(__FILE__, __LINE__, __func__, "Releasing %p (registered at %s:%u), which has no references", pointer,
         site.file ? site.file : "?", site.line);
}

// The registration of a pointer whose granule is taken, or that has no word.
__attribute__((noinline)) int registerInOverflow(uint64_t *word, const void *pointer, uint32_t site, bool singleton,
                                                 const char *variableName) {
  Overflow &o = overflow();
  std::lock_guard lock(o.mutex);
  if (word) {
    Word w(*word);
    uint64_t current = w.load(std::memory_order_acquire);
    // A trim holds the word's page (its holder went meanwhile): wait until it is given back.
    while (current & reclaimingBit) {
      std::this_thread::yield();
      current = w.load(std::memory_order_acquire);
    }
    if (!(current & overflowBit)) {
      // The granule is shared from now on: its word gives up what it holds to the map as
      // well, so no addition meant for one of the granule's pointers ever lands on another's
      // count. With the flag up (only ever set here, under the lock) no registration takes
      // the word again.
      do {
        if (holds(current, pointer)) {
          logDuplicate(pointer, variableName, sites[site].file, sites[site].line);
          return -1;
        }
      } while (!w.compare_exchange_weak(current, overflowBit, std::memory_order_acq_rel, std::memory_order_acquire));
      if (current & registeredBit) {
        const auto holder = reinterpret_cast<const void *>((reinterpret_cast<uintptr_t>(pointer) & ~uintptr_t{15}) |
                                                           ((current >> offsetShift) & 15));
        o.entries.try_emplace(
            holder, Entry{static_cast<int>(countOf(current)), siteOf(current), (current & singletonBit) != 0});
      }
    }
  }
  if (!o.entries.try_emplace(pointer, Entry{0, site, singleton}).second) {
    logDuplicate(pointer, variableName, sites[site].file, sites[site].line);
    return -1;
  }
  siteLive[site].fetch_add(1, std::memory_order_relaxed);
  return 0;
}

int registerPointer(const void *pointer, void (*deallocate)(void *), bool singleton, const char *file,
                    unsigned int line, const char *variableName) {
  if (!pointer)
    return -1;
  int64_t site = internSite(deallocate, file, line);
  if (site < 0) // every site taken: keep the deallocator, lose the source location
    site = internSite(deallocate, nullptr, 0);
  if (site < 0) {
    ZelLog(__FILE__, __LINE__, __func__, "Pointer %p (%s) can't be registered: too many registration sites", pointer,
           variableName ? variableName : "?");
    return -1;
  }
  const auto siteIndex = static_cast<uint32_t>(site);
  uint64_t *word = wordFor(pointer, true);
  if (!word)
    return registerInOverflow(nullptr, pointer, siteIndex, singleton, variableName);
  const uint64_t registration = registeredBit | (offsetOf(pointer) << offsetShift) | static_cast<uint64_t>(siteIndex) |
                                (singleton ? singletonBit : 0);
  Word w(*word);
  uint64_t current = w.load(std::memory_order_relaxed);
  for (;;) {
    if (current & (overflowBit | registeredBit)) {
      if (holds(current, pointer)) {
        logDuplicate(pointer, variableName, file, line);
        return -1;
      }
      return registerInOverflow(word, pointer, siteIndex, singleton, variableName);
    }
    if (!isFree(current)) {
      // A retain or release of some other pointer of this granule, about to be taken back.
      std::this_thread::yield();
      current = w.load(std::memory_order_relaxed);
      continue;
    }
    if (w.compare_exchange_weak(current, registration, std::memory_order_release, std::memory_order_relaxed)) {
      siteLive[siteIndex].fetch_add(1, std::memory_order_relaxed);
      return 0;
    }
  }
}

__attribute__((noinline)) int logRetainAtLimit(const void *pointer) {
  ZelLog(__FILE__, __LINE__, __func__, "Retaining %p, whose count is at its limit", pointer);
  return -1;
}

// Retain for the slow path: the pointer is in the overflow map or not registered at all.
__attribute__((noinline)) int retainInOverflow(const void *pointer, bool unlessZero) {
  Overflow &o = overflow();
  std::lock_guard lock(o.mutex);
  auto found = o.entries.find(pointer);
  if (found == o.entries.end()) {
    if (!unlessZero)
      ZelLog(__FILE__, __LINE__, __func__, "Retaining %p, which is not registered", pointer);
    return -1;
  }
  Entry &entry = found->second;
  if (unlessZero && entry.count <= 0)
    return -1;
  if (entry.count == INT_MAX)
    return logRetainAtLimit(pointer);
  return ++entry.count;
}

inline int retain(const void *pointer) {
  if (!pointer)
    return -1;
  if (uint64_t *word = wordFor(pointer, false)) {
    Word w(*word);
    const uint64_t before = w.fetch_add(one, std::memory_order_relaxed);
    if (holds(before, pointer)) [[likely]] {
      const uint32_t count = countOf(before);
      if (count < INT_MAX) [[likely]]
        return static_cast<int>(count + 1);
      w.fetch_sub(one, std::memory_order_relaxed);
      return logRetainAtLimit(pointer);
    }
    w.fetch_sub(one, std::memory_order_relaxed);
    if (!(before & overflowBit)) {
      ZelLog(__FILE__, __LINE__, __func__, "Retaining %p, which is not registered", pointer);
      return -1;
    }
  }
  return retainInOverflow(pointer, false);
}

// No addition here: a count of 0 must never be seen above 0, even for a moment, by another
// caller that resolves addresses it holds no reference to.
int retainUnlessZero(const void *pointer) {
  if (!pointer)
    return -1;
  if (uint64_t *word = wordFor(pointer, false)) {
    Word w(*word);
    uint64_t current = w.load(std::memory_order_acquire);
    while (holds(current, pointer)) {
      const uint32_t count = countOf(current);
      if (count == 0 || count >= INT_MAX)
        return -1;
      if (w.compare_exchange_weak(current, current + one, std::memory_order_acq_rel, std::memory_order_acquire))
        return static_cast<int>(count + 1);
    }
    if (!(current & overflowBit))
      return -1;
  }
  return retainInOverflow(pointer, true);
}

__attribute__((noinline)) int finishMovedLastRelease(const void *pointer) {
  void (*deallocate)(void *) = nullptr;
  {
    Overflow &o = overflow();
    std::lock_guard lock(o.mutex);
    auto found = o.entries.find(pointer);
    if (found == o.entries.end() || found->second.count != 0 || found->second.singleton)
      return 0;
    deallocate = sites[found->second.site].deallocate;
    siteLive[found->second.site].fetch_sub(1, std::memory_order_relaxed);
    o.entries.erase(found);
  }
  if (deallocate)
    deallocate(const_cast<void *>(pointer));
  return 0;
}

// After a release took a pointer's count to 0: empties its word and runs its deallocator.
__attribute__((noinline)) int finishLastRelease(uint64_t *word, const void *pointer) {
  Word w(*word);
  uint64_t current = w.load(std::memory_order_acquire);
  for (int waits = 0; holds(current, pointer);) {
    if (countOf(current) == 0) {
      // Keeps the flag for the granule's other pointers.
      if (w.compare_exchange_weak(current, current & overflowBit, std::memory_order_acq_rel,
                                  std::memory_order_acquire)) {
        siteLive[siteOf(current)].fetch_sub(1, std::memory_order_relaxed);
        // Outside any lock: a deallocator commonly releases what the object held.
        if (void (*deallocate)(void *) = sites[siteOf(current)].deallocate)
          deallocate(const_cast<void *>(pointer));
        return 0;
      }
      continue;
    }
    // The count rose again: an addition for another pointer of the granule, about to be taken
    // back; or a retain by a caller that holds no reference, who then keeps the object.
    if (++waits > 1000) {
      ZelLog(__FILE__, __LINE__, __func__, "%p was retained while its last reference went; it is kept", pointer);
      return 0;
    }
    std::this_thread::yield();
    current = w.load(std::memory_order_acquire);
  }
  // The word gave its registration to the map meanwhile (another pointer of the granule
  // came), with the count this release left.
  return finishMovedLastRelease(pointer);
}

__attribute__((noinline)) int releaseInOverflow(const void *pointer) {
  void (*deallocate)(void *) = nullptr;
  {
    Overflow &o = overflow();
    std::lock_guard lock(o.mutex);
    auto found = o.entries.find(pointer);
    if (found == o.entries.end()) {
      ZelLog(__FILE__, __LINE__, __func__, "Releasing %p, which is not registered", pointer);
      return -1;
    }
    Entry &entry = found->second;
    if (entry.count <= 0) {
      logNoReferences(pointer, sites[entry.site]);
      return -1;
    }
    if (--entry.count > 0 || entry.singleton)
      return entry.count;
    deallocate = sites[entry.site].deallocate;
    siteLive[entry.site].fetch_sub(1, std::memory_order_relaxed);
    o.entries.erase(found);
  }
  if (deallocate)
    deallocate(const_cast<void *>(pointer));
  return 0;
}

// Lets go of the words from to to that a trim held.
void letGo(uint64_t *from, uint64_t *to) {
  for (uint64_t *word = from; word < to; ++word)
    Word(*word).fetch_and(~reclaimingBit, std::memory_order_release);
}

// Takes every word of a table page that is free (zero), so that no registration can land
// there; false, with the page as it was, when one isn't.
bool holdFreePage(uint64_t *page, size_t words) {
  for (size_t i = 0; i < words; ++i) {
    uint64_t expected = 0;
    if (!Word(page[i]).compare_exchange_strong(expected, reclaimingBit, std::memory_order_acq_rel)) {
      letGo(page, page + i);
      return false;
    }
  }
  return true;
}

// Which pages of a leaf are resident (bit 0 of each entry); empty when that can't be told.
std::vector<unsigned char> residentPages(uint64_t *leaf, size_t pageBytes) {
  std::vector<unsigned char> resident(leafBytes / pageBytes);
  if (mincore(leaf, leafBytes, resident.data()) != 0)
    resident.clear();
  return resident;
}

// Gives back the resident pages of one leaf that hold no registration, each run of them in
// one call; the bytes given back.
size_t trimLeaf(uint64_t *leaf, const std::vector<unsigned char> &resident, size_t pageBytes) {
  const size_t words = pageBytes / sizeof(uint64_t);
  size_t given = 0;
  uint64_t *run = nullptr; // the first page of the run held so far
  uint64_t *runEnd = nullptr;
  const auto giveRun = [&] {
    if (run == runEnd)
      return;
    const auto bytes = static_cast<size_t>(runEnd - run) * sizeof(uint64_t);
    // The pages come back zeroed on their next touch: every word free, none held.
    if (madvise(run, bytes, MADV_DONTNEED) == 0)
      given += bytes;
    else
      letGo(run, runEnd);
    run = runEnd = nullptr;
  };
  for (size_t p = 0; p < resident.size(); ++p) {
    uint64_t *page = leaf + p * words;
    bool empty = resident[p] & 1;
    for (size_t i = 0; i < words && empty; ++i)
      empty = Word(page[i]).load(std::memory_order_relaxed) == 0;
    if (empty && holdFreePage(page, words)) {
      if (runEnd != page)
        giveRun();
      if (!run)
        run = page;
      runEnd = page + words;
    } else {
      giveRun();
    }
  }
  giveRun();
  return given;
}

} // namespace

extern "C" int ZelRegisterF(const void *pointer, void (*deallocate)(void *), const char *file, unsigned int line,
                            const char *, const char *variableName) {
  return registerPointer(pointer, deallocate, false, file, line, variableName);
}

extern "C" int ZelRegisterSingletonF(const void *pointer, const char *file, unsigned int line, const char *,
                                     const char *variableName) {
  return registerPointer(pointer, nullptr, true, file, line, variableName);
}

extern "C" int ZelRetain(const void *pointer) {
  return retain(pointer);
}

extern "C" int ZelHeap_retainUnlessZero(const void *pointer) {
  return retainUnlessZero(pointer);
}

extern "C" int ZelRelease(const void *pointer) {
  if (!pointer)
    return -1;
  if (uint64_t *word = wordFor(pointer, false)) {
    Word w(*word);
    const uint64_t before = w.fetch_sub(one, std::memory_order_acq_rel);
    if (holds(before, pointer)) [[likely]] {
      const uint32_t count = countOf(before);
      if (count > 1 && count <= INT_MAX) [[likely]]
        return static_cast<int>(count - 1);
      if (count == 1)
        return (before & singletonBit) ? 0 : finishLastRelease(word, pointer);
      w.fetch_add(one, std::memory_order_relaxed);
      logNoReferences(pointer, sites[siteOf(before)]);
      return -1;
    }
    w.fetch_add(one, std::memory_order_relaxed);
    if (!(before & overflowBit)) {
      ZelLog(__FILE__, __LINE__, __func__, "Releasing %p, which is not registered", pointer);
      return -1;
    }
  }
  return releaseInOverflow(pointer);
}

extern "C" int ZelHeap_getReferenceCount(const void *pointer) {
  if (!pointer)
    return -1;
  if (uint64_t *word = wordFor(pointer, false)) {
    const uint64_t current = Word(*word).load(std::memory_order_acquire);
    if (holds(current, pointer))
      return static_cast<int>(countOf(current));
    if (!(current & overflowBit))
      return -1;
  }
  Overflow &o = overflow();
  std::lock_guard lock(o.mutex);
  auto found = o.entries.find(pointer);
  return found == o.entries.end() ? -1 : found->second.count;
}

extern "C" long ZelHeap_countLive(void) {
  uint32_t count;
  {
    std::lock_guard lock(sitesMutex);
    count = siteCount;
  }
  long live = 0;
  for (uint32_t i = 0; i < count; ++i)
    live += siteLive[i].load(std::memory_order_relaxed);
  return live;
}

extern "C" void ZelHeap_forEachLiveSite(void (*report)(const char *file, unsigned int line, long count, void *context),
                                        void *context) {
  if (!report)
    return;
  uint32_t count;
  {
    std::lock_guard lock(sitesMutex);
    count = siteCount;
  }
  for (uint32_t i = 0; i < count; ++i)
    if (const long live = siteLive[i].load(std::memory_order_relaxed); live != 0)
      report(sites[i].file ? sites[i].file : "?", sites[i].line, live, context);
}

extern "C" size_t ZelHeap_trim(size_t minimumBytes) {
  LeafList &list = leafList();
  std::lock_guard hold(list.trimming);
  std::vector<uint64_t *> made;
  {
    std::lock_guard lock(list.mutex);
    made = list.made;
  }
  const auto pageBytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<std::vector<unsigned char>> resident;
  size_t residentCount = 0;
  for (uint64_t *leaf : made) {
    resident.push_back(residentPages(leaf, pageBytes));
    for (unsigned char page : resident.back())
      residentCount += page & 1;
  }
  // Each live value holds at most one page of the table.
  const auto live = static_cast<size_t>(std::max(0L, ZelHeap_countLive()));
  if (residentCount < live || (residentCount - live) * pageBytes < minimumBytes)
    return 0;
  size_t given = 0;
  for (size_t i = 0; i < made.size(); ++i)
    given += trimLeaf(made[i], resident[i], pageBytes);
  return given;
}
