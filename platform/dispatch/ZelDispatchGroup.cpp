// Groups: a count of outstanding work, waited on or notified when it reaches zero.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "ZelDispatch.h"
#include "ZelDispatchLog.h"
#include "ZelDispatchScheduler.h"

// The mutex guards outstanding and notifications; references is atomic, so retain and release work
// without the lock.
struct ZelDispatchGroup {
  struct Notification {
    ZelDispatchQueue *queue;
    void *context;
    ZelDispatchFunction function;
  };

  std::atomic<long> references{1};
  std::mutex mutex;
  std::condition_variable emptied;
  long outstanding = 0;
  // Filled only while outstanding is above zero. Each entry owns one reference to its queue and
  // one to this group, dropped by the leave that submits it.
  std::vector<Notification> notifications;
};

namespace {

// A block submitted through ZelDispatchGroup_asyncF, holding its group until it has run.
struct GroupBlock {
  ZelDispatchGroup *group;
  void *context;
  ZelDispatchFunction function;
};

void runGroupBlock(void *context) {
  std::unique_ptr<GroupBlock> block(static_cast<GroupBlock *>(context));
  // A destructor, so the unit is counted as finished even when the function throws. Leave comes
  // before release, because the release may free the group.
  struct Leave {
    ZelDispatchGroup *group;
    ~Leave() {
      ZelDispatchGroup_leave(group);
      ZelDispatchGroup_release(group);
    }
  } leave{block->group};
  block->function(block->context);
}

using Block = std::function<void()>;

void runBlockOnce(void *context) {
  std::unique_ptr<Block> block(static_cast<Block *>(context));
  (*block)();
}

} // namespace

extern "C" ZelDispatchGroup *ZelDispatchGroup_create(void) {
  return new ZelDispatchGroup;
}

extern "C" ZelDispatchGroup *ZelDispatchGroup_retain(ZelDispatchGroup *group) {
  if (group)
    group->references.fetch_add(1, std::memory_order_relaxed);
  return group;
}

extern "C" void ZelDispatchGroup_release(ZelDispatchGroup *group) {
  // The acquire-release order makes every other thread's earlier writes to the group visible to
  // the thread that deletes it.
  if (group && group->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete group;
}

extern "C" void ZelDispatchGroup_enter(ZelDispatchGroup *group) {
  if (!group) {
    ZEL_DISPATCH_LOG("no group");
    return;
  }
  std::lock_guard lock(group->mutex);
  ++group->outstanding;
}

extern "C" void ZelDispatchGroup_leave(ZelDispatchGroup *group) {
  if (!group) {
    ZEL_DISPATCH_LOG("no group");
    return;
  }
  // Collected under the lock but submitted after it: dropping a notification's group reference
  // could otherwise free the mutex while it is held.
  std::vector<ZelDispatchGroup::Notification> due;
  {
    std::lock_guard lock(group->mutex);
    if (group->outstanding == 0) {
      ZEL_DISPATCH_LOG("leave without a matching enter");
      return;
    }
    // After two enters, the first leave goes from 2 to 1 and returns; the second reaches 0 and
    // goes on to wake waiters and take the notifications.
    if (--group->outstanding > 0)
      return;
    // The swap empties the group's list, so each notification is submitted once and the group can
    // be used for another round.
    due.swap(group->notifications);
    // Under the lock: a waiter holding the last reference may free the group once it returns.
    group->emptied.notify_all();
  }
  // The last release here may free the group, so the loop reads only the local list.
  for (const auto &n : due) {
    ZelDispatch_asyncF(n.queue, n.context, n.function);
    ZelDispatchQueue_release(n.queue);
    ZelDispatchGroup_release(group);
  }
}

extern "C" void ZelDispatchGroup_asyncF(ZelDispatchGroup *group, ZelDispatchQueue *queue, void *context,
                                        ZelDispatchFunction function) {
  if (!group || !queue || !function) {
    ZEL_DISPATCH_LOG("no %s", !group ? "group" : !queue ? "queue" : "function");
    return;
  }
  // Entered before submitting, so a wait that starts right after this call returns already counts
  // the block. The extra reference lets the caller release the group before the block runs.
  ZelDispatchGroup_enter(group);
  ZelDispatchGroup_retain(group);
  ZelDispatch_asyncF(queue, new GroupBlock{group, context, function}, runGroupBlock);
}

extern "C" bool ZelDispatchGroup_wait(ZelDispatchGroup *group, double timeoutSeconds) {
  if (!group) {
    ZEL_DISPATCH_LOG("no group");
    return false;
  }
  std::unique_lock lock(group->mutex);
  const auto done = [group] { return group->outstanding == 0; };
  if (timeoutSeconds < 0) {
    group->emptied.wait(lock, done);
    return true;
  }
  // The result is the condition itself, checked again at the time-out, so work that finishes just
  // then still gives true.
  return group->emptied.wait_for(lock, zel::dispatch::durationFromSeconds(timeoutSeconds), done);
}

extern "C" void ZelDispatchGroup_notifyF(ZelDispatchGroup *group, ZelDispatchQueue *queue, void *context,
                                         ZelDispatchFunction function) {
  if (!group || !queue || !function) {
    ZEL_DISPATCH_LOG("no %s", !group ? "group" : !queue ? "queue" : "function");
    return;
  }
  {
    // The check and the push share the lock with the decrement in leave, so a notification can't
    // slip in unseen after the count has reached zero.
    std::lock_guard lock(group->mutex);
    if (group->outstanding > 0) {
      ZelDispatchQueue_retain(queue);
      ZelDispatchGroup_retain(group);
      group->notifications.push_back({queue, context, function});
      return;
    }
  }
  ZelDispatch_asyncF(queue, context, function);
}

void ZelDispatchGroup_async(ZelDispatchGroup *group, ZelDispatchQueue *queue, std::function<void()> block) {
  if (!group || !queue || !block) {
    ZEL_DISPATCH_LOG("no %s", !group ? "group" : !queue ? "queue" : "block");
    return;
  }
  // Arguments are checked before this allocation because the plain form returns on a null one
  // without freeing its context.
  ZelDispatchGroup_asyncF(group, queue, new Block(std::move(block)), runBlockOnce);
}

void ZelDispatchGroup_notify(ZelDispatchGroup *group, ZelDispatchQueue *queue, std::function<void()> block) {
  if (!group || !queue || !block) {
    ZEL_DISPATCH_LOG("no %s", !group ? "group" : !queue ? "queue" : "block");
    return;
  }
  ZelDispatchGroup_notifyF(group, queue, new Block(std::move(block)), runBlockOnce);
}
