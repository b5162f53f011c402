#include "ZelUiFileDialogNode.h"

#include "ZelApp.h"
#include "ZelDispatch.h"
#include "ZelGuard.h"
#include "ZelGuiFileDialog.h"
#include "ZelHeap.h"
#include "ZelLog.h"
#include "ZelUrl.h"
#include "ZelWindowReference.h"

#include <json-c/json.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

std::string textOf(ZelText text) {
  return text ? std::string(text) : std::string();
}

bool isFolder(const std::string &path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// The folder to show first, and for a save the name to propose, from the default URL.
void applyDefaultUrl(const ZelUiFileDialogRequest &request, ZelFileDialogOptions &options) {
  if (!ZelText_isPopulated(request.defaultURL))
    return;
  std::string url = request.defaultURL;
  // "~/Desktop" is the user's desktop folder as their XDG settings name it.
  const std::string desktopPrefix = "~/Desktop";
  if (url.compare(0, desktopPrefix.size(), desktopPrefix) == 0 &&
      (url.size() == desktopPrefix.size() || url[desktopPrefix.size()] == '/')) {
    const std::string desktop = ZelUrl_getDesktopFolder();
    if (isFolder(desktop))
      url = desktop + url.substr(desktopPrefix.size());
  }
  ZelHeld<ZelUrl> normalized(ZelUrl_normalize(url.c_str(), 0));
  if (!normalized.get())
    return;
  ZelHeld<ZelText> path(ZelUrl_getPosixPath(normalized));
  if (!path.get())
    return;
  options.folder = path.get();
  struct stat s {};
  if (!request.save || stat(path.get(), &s) != 0 || !S_ISREG(s.st_mode))
    return;
  // A default URL naming an existing file proposes that file, in its folder.
  ZelText filePath = nullptr, folder = nullptr, name = nullptr, extension = nullptr;
  const bool haveParts = ZelUrl_getFileParts(normalized, &filePath, &folder, &name, &extension);
  ZelHeld<ZelText> heldPath(filePath), heldFolder(folder), heldName(name), heldExtension(extension);
  if (!haveParts)
    return;
  options.folder = textOf(folder);
  options.proposedName = ZelText_isPopulated(extension) ? textOf(name) + "." + textOf(extension) : textOf(name);
}

ZelFileDialogOptions optionsFor(const ZelUiFileDialogRequest &request) {
  ZelFileDialogOptions options;
  options.save = request.save;
  options.message = textOf(request.title);
  options.acceptLabel = textOf(request.buttonLabel);
  options.nameLabel = textOf(request.fieldLabel);
  options.proposedName = textOf(request.defaultFileName);
  options.selectMultiple = request.selectMultiple;
  options.foldersOnly = !request.save && request.fileType == ZelFileType_Folder;
  if (request.fileType != ZelFileType_Any && !options.foldersOnly) {
    // Borrowed from the type's table: neither changed nor released here.
    json_object *extensions = ZelFileType_getExtensions(request.fileType);
    for (size_t i = 0; extensions && i < json_object_array_length(extensions); ++i)
      if (const char *extension = json_object_get_string(json_object_array_get_idx(extensions, i)))
        options.extensions.emplace_back(extension);
  }
  applyDefaultUrl(request, options);
  return options;
}

} // namespace

namespace {
// Set while a composition stops: no dialog may be shown, and those open are rejected.
std::atomic<bool> refusingDialogs{false};

// Runs the destructor, which lets go of what fini didn't.
void destroyInstance(void *pointer) {
  static_cast<ZelUiFileDialogNodeInstance *>(pointer)->~ZelUiFileDialogNodeInstance();
  free(pointer);
}
} // namespace

ZelUiFileDialogNodeInstance *ZelUiFileDialogNode_makeInstance() {
  void *memory = calloc(1, sizeof(ZelUiFileDialogNodeInstance));
  auto *instance = new (memory) ZelUiFileDialogNodeInstance{};
  ZelRegister(instance, destroyInstance);
  instance->renderedLayers.reset(ZelRenderedLayers_makeEmpty());
  return instance;
}

void ZelUiFileDialogNode_finiInstance(ZelUiFileDialogNodeInstance *instance) {
  instance->renderedLayers.reset();
}

extern "C" void ZelUiFileDialogNode_cancelOpenDialogs(void) {
  // The flag is set before the rejection is queued, so a dialog whose showing runs on the
  // main thread after the rejection sees the flag and isn't shown.
  refusingDialogs = true;
  ZelDispatch_asyncF(ZelDispatch_getMainQueue(), nullptr, [](void *) { ZelFileDialog_rejectAll(); });
}

extern "C" void ZelUiFileDialogNode_allowDialogs(void) {
  refusingDialogs = false;
}

std::vector<std::string> ZelUiFileDialogNode_run(const ZelUiFileDialogRequest &request,
                                                 ZelRenderedLayers renderedLayers, ZelUiFileDialogOutcome *outcome) {
  *outcome = ZelUiFileDialogOutcome::stopped;
  if (ZelDispatch_isMainThread()) {
    ZEL_LOG("Error: A file dialog can't be waited for on the main thread.");
    return {};
  }
  ZelApp_init(false);
  ZelWindowReference window = nullptr;
  if (!ZelRenderedLayers_getWindow(renderedLayers, &window))
    window = nullptr;

  const ZelFileDialogOptions options = optionsFor(request);
  ZelDispatchSemaphore *answered = ZelDispatchSemaphore_create(0);
  ZelFileDialog *dialog = nullptr;
  ZelApp_executeOnMainThread([&] {
    // A window that has gone since the rendered layers were made gives no parent.
    if (refusingDialogs) {
      ZelDispatchSemaphore_signal(answered);
      return;
    }
    void *parent = window ? ZelWindowReference_getNativeWindow(window) : nullptr;
    dialog = ZelFileDialog_show(options, parent, [answered] { ZelDispatchSemaphore_signal(answered); });
  });
  // The dialog's own thread of control is the main loop; this node's thread waits for the
  // answer (or for the stop that cancels it) without holding the main thread.
  ZelDispatchSemaphore_wait(answered, -1);
  ZelFileDialogResult result;
  ZelApp_executeOnMainThread([&] {
    result = ZelFileDialog_getResult(dialog);
    ZelFileDialog_close(dialog);
  });
  ZelDispatchSemaphore_release(answered);
  if (refusingDialogs)
    return {};
  *outcome =
      result.accepted && !result.urls.empty() ? ZelUiFileDialogOutcome::accepted : ZelUiFileDialogOutcome::canceled;
  return result.urls;
}
