/*
 * Turns a numeric platform status into a short text for log messages. The code is first looked up
 * in a constant table; if it isn't there, its four bytes are tried as a four-character code, and
 * failing that the number itself is printed. The order matters, because many table entries are
 * themselves four-character codes whose sentence says more than the quoted characters. The caller
 * gets a newly allocated text whichever way it was made, so it can free the result without knowing
 * which case applied. Nothing here changes after start-up, so calls share no mutable state.
 */
#include "ZelOsStatus.h"

#include "ZelText.h"
#include "ZelTypeFamily.h"

ZEL_MODULE_DETAILS(ZelOsStatus, R"({ "title" : "ZelOsStatus", "dependencies" : [ "CoreFoundation.framework" ] })");

namespace {

// One row of the lookup table. The lookup compares the rows one by one, so they need not be sorted
// and new ones can go into whichever group suits them. If a status were listed twice, the earlier
// row would win. Gaps in the number ranges are harmless: 1005, for instance, has no row between
// 1004 and 1006 and simply falls through to the later cases.
struct StatusText {
  // Signed, as the platform's codes are: the negative ones are written as they are, the
  // four-character ones as the decimal value of their bytes. For '!dat' the bytes are 0x21, 0x64,
  // 0x61 and 0x74, so the number is 0x21646174, or 560226676. When adding such a row, compute the
  // number in that order, most significant byte first.
  int32_t status;
  // Points to a string literal, which lives as long as the process and must not be freed. That is
  // why the lookup hands out a copy and not this pointer.
  const char *text;
};

// Kept exactly as the platform words them, typing slips included, so log lines match its own.
constexpr StatusText statusTexts[] = {
    // File Manager
    {-43, "File not found"},
    {-37, "Bad file name"},
    // No error
    {0, "(no error)"},
    // CoreGraphics (1000 to 1011)
    {1000, "Failure."},
    {1001, "Illegal argument."},
    {1002, "Invalid connection."},
    {1003, "Invalid context."},
    {1004, "Cannot complete."},
    {1006, "Not implemented."},
    {1007, "Range check."},
    {1008, "Type check."},
    {1010, "Invalid operation."},
    {1011, "None available."},
    // CoreMediaIO and audio hardware, four-character codes (the code's four bytes, most significant first)
    {560100710, "Not enough buffer space."},                                                                 // '!buf'
    {560226676, "The CMIOStream doesn't support the requested format."},                                     // '!dat'
    {560227702, "The CMIODeviceID passed to the function doesn't map to a valid CMIODevice."},               // '!dev'
    {560492391, "The requested operation can't be completed because the process doesn't have permission."},  // '!hog'
    {560947818, "The CMIOObjectID passed to the function doesn't map to a valid CMIOObject."},               // '!obj'
    {561211770, "An improperly sized buffer was provided when accessing the data of a property."},           // '!siz'
    {561214578, "The CMIODeviceID passed to the function doesn't map to a valid CMIOStream."},               // '!str'
    {561214580, "Codec state error."},                                                                       // '!stt'
    {1684369017, "The function call failed because because access been suspended by the system."},           // 'deny'
    {1852797029, "The requested operation couldn't be completed."},                                          // 'nope'
    {1920298528, "The function call requires that the hardware be stopped but it isn't."},                   // 'run '
    {1937010544, "The function call requires that the hardware be running but it isn't."},                   // 'stop'
    {1970171760, "The device doesn't support the requested operation."},                                     // 'unop'
    {2003329396, "The function call failed while doing something that doesn't provide any error messages."}, // 'what'
    {2003332927, "The object doesn't know about the property at the given address."},                        // 'who?'
    // Code signing (-67072 to -67006)
    {-67072, "unimplemented code signing feature"},
    {-67071, "invalid API object reference"},
    {-67070, "invalid or inappropriate API flag(s) specified"},
    {-67069, "a required pointer argument was NULL"},
    {-67068, "cannot find code object on disk"},
    {-67067, "cannot locate guests using this attribute set"},
    {-67066, "given attribute values are invalid"},
    {-67065, "host has no guest with the requested attributes"},
    {-67064, "ambiguous guest specification (host has multiple guests with these attribute values)"},
    {-67063, "code identity has been invalidated"},
    {-67062, "code object is not signed at all"},
    {-67061, "invalid signature (code or signature have been modified)"},
    {-67060, "the code cannot be read by the verifier (file system permissions etc.)"},
    {-67059, "unsupported type or version of signature"},
    {-67058, "a required plist file or resource is malformed"},
    {-67057, "resources are present but not sealed by signature"},
    {-67056, "code has no resources but signature indicates they must be present"},
    {-67055, "the sealed resource directory is invalid"},
    {-67054, "a sealed resource is missing or invalid"},
    {-67053, "invalid resource specification rule(s)"},
    {-67052, "invalid or corrupted code requirement(s)"},
    {-67051, "unsupported type or version of code requirement(s)"},
    {-67050, "code failed to satisfy specified code requirement(s)"},
    {-67049, "object file format unrecognized, invalid, or unsuitable"},
    {-67048, "internal error in Code Signing subsystem"},
    {-67047, "code rejected its host"},
    {-67046, "attempt to specify guest of code that is not a host"},
    {-67045, "invalid or unsupported format for signature"},
    {-67044, "host protocol violation - absolute guest path required"},
    {-67043, "host protocol violation - contradictory hosting modes"},
    {-67042, "host protocol violation - operation not allowed with/for a dedicated guest"},
    {-67041, "host protocol violation - proxy hosting not engaged"},
    {-67040, "host protocol violation - invalid guest state change request"},
    {-67039, "host protocol violation - the given guest is not a guest of the given host"},
    {-67037, "operation inapplicable or not supported for this type of code"},
    {-67036, "signature too large to embed (size limitation of on-disk representation)"},
    {-67035, "host protocol violation - invalid guest hash"},
    {-67034, "the code on disk does not match what is running"},
    {-67033, "permission to use a database denied"},
    {-67032, "cannot access a database"},
    {-67031, "host returned invalid or inconsistent guest attributes"},
    {-67030, "invalid Info.plist (plist or signature have been modified)"},
    {-67029, "the code has no main executable file"},
    {-67028, "bundle format unrecognized, invalid, or unsuitable"},
    {-67027, "no matches for search or update operation"},
    {-67026, "File created by an AppSandbox, exec/open not allowed"},
    {-67025, "presented data is out of date"},
    {-67024, "a system database or file is corrupt"},
    {-67023, "invalid resource directory (directory or signature have been modified)"},
    {-67022, "nested code is unsigned"},
    {-67021, "nested code is modified or invalid"},
    {-67020, "monitor callback returned invalid value"},
    {-67019, "the codesign_allocate helper tool cannot be found or used"},
    {-67018, "vetoed"},
    {-67017, "library validation flag cannot be used with an i386 binary"},
    {-67016, "unsupported resource found (something not a directory, file or symlink)"},
    {-67015, "the main executable or Info.plist must be a regular file (no symlinks, etc.)"},
    {-67014, "unsealed contents present in the bundle root"},
    {-67013, "resource envelope is obsolete (custom omit rules)"},
    {-67012, ".DS_Store files cannot be a symlink "},
    {-67011, "bundle format is ambiguous (could be app or framework)"},
    {-67010, "main executable failed strict validation"},
    {-67009, "embedded framework contains modified or invalid version"},
    {-67008, "unsealed contents present in the root directory of an embedded framework"},
    {-67007, "resource envelope is obsolete (version 1 signature)"},
    {-67006, "operation was terminated by explicit cancellation"},
    // Launch Services (-10829 to -10810 and -10666 to -10660)
    {-10829, "The app cannot run simultaneously in two different sessions"},
    {-10828, "The Classic environment was required but is not available"},
    {-10827, "The executable is missing"},
    {-10826, "User doesn't have permission to launch the app (managed networks)"},
    {-10825, "The app cannot run on the current OS version"},
    {-10824, "The item contains no registration info"},
    {-10823, "The extension visibility on this item cannot be changed"},
    {-10822, "The server process (registration and recent items) is not available"},
    {-10821, "The app does not support this scheme"},
    {-10820, "One or more documents are of types (and/or one or more URLs are of schemes) not supported by the target "
             "application"},
    {-10819, "Not registered"},
    {-10818, "Attempted to launch an already launching application"},
    {-10817, "Data error"},
    {-10816, "Data too old"},
    {-10815, "Don't know anything about the type of the item"},
    {-10814, "Application not found (e.g., no application claims the file)"},
    {-10813, "Data unavailable (e.g., no kind string)"},
    {-10812, "Not initialized"},
    {-10811, "Item needs to be an application, but is not"},
    {-10810, "Unexpected internal error"},
    {-10666, "Objective-C garbage collection is no longer supported"},
    {-10665, "The Rosetta environment was required not available"},
    {-10664, "The app is incompatible with the current OS"},
    {-10663, "The attribute is not settable"},
    {-10662, "An item attribute value could not be found with the specified name"},
    {-10661, "No compatible executable was found"},
    {-10660, "The app cannot be run when inside a Trash folder"},
    // CoreVideo (-6692 to -6661)
    {-6692, "A scan hasn't completely traversed the CVBufferPool due to a concurrent operation. The client can retry "
            "the scan."},
    {-6691, "A CVBufferPool cannot be created with the given attributes."},
    {-6690, "The allocation for the buffer pool failed. Most likely because of lack of resources. Check if your "
            "parameters are in range."},
    {-6689, "The allocation request failed because it would have exceeded a specified allocation threshold (see "
            "kCVPixelBufferPoolAllocationThresholdKey)."},
    {-6684,
     "The Buffer cannot be used with Metal as either its size, pixelformat or attributes are not supported by Metal."},
    {-6683, "The Buffer cannot be used with OpenGL as either its size, pixelformat or attributes are not supported by "
            "OpenGL."},
    {-6682, "A CVBuffer cannot be created with the given attributes."},
    {-6681, "The requested size (most likely too big) is not supported for the CVBuffer type."},
    {-6680, "The requested pixelformat is not supported for the CVBuffer type."},
    {-6673, "The output callback is not set."},
    {-6672, "The CVDisplayLink has not been started."},
    {-6671, "The CVDisplayLink is already started and running."},
    {-6670, "A CVDisplayLink cannot be created for the given DisplayRef."},
    {-6663, "Unsupported."},
    {-6662, "The allocation for a buffer or buffer pool failed. Most likely because of lack of resources."},
    {-6661, "At least one of the arguments passed in is not valid. Either out of range or the wrong type."},
};

// Accepts the ASCII range from space to "~". Space has to count, since short codes are padded with
// it, as in 'run '. The bounds are written out so that the answer doesn't depend on the locale, as
// isprint would. Control characters, DEL (0x7f) and bytes from 0x80 up are refused, which keeps
// them out of log lines.
bool isPrintable(int byte) {
  return byte >= 0x20 && byte <= 0x7e;
}

} // namespace

// Tries three forms from the most to the least telling: the table's sentence, the quoted
// characters, the decimal number. The last one accepts any value, so no status is left without a
// form.
extern "C" char *ZelOsStatus_getText(const int32_t status) {
  // An exact match has to come before the byte test below. Otherwise 560226676 would be reported
  // as "'!dat'" and its sentence would never be used. Zero is in the table too, so success gives
  // "(no error)" and not "0".
  for (const auto &entry : statusTexts)
    if (entry.status == status)
      return ZelTypeFamily_copy(entry.text);
  // Unsigned, so that the shifts below bring in zero bits and each extracted byte lies between 0
  // and 255 for negative codes as well. For -50 the bits are 0xFFFFFFCE and the top byte is 0xFF.
  const auto bits = static_cast<uint32_t>(status);
  // Most significant byte first, the order in which such codes are read. 1718449215 is 0x666D743F,
  // which splits into 102, 109, 116 and 63 and is shown as "'fmt?'".
  const int bytes[] = {int(bits >> 24), int((bits >> 16) & 0xff), int((bits >> 8) & 0xff), int(bits & 0xff)};
  // All four bytes must pass, so small numbers and negative ones are not mistaken for characters:
  // 1005 has the bytes 0, 0, 3 and 0xED and fails at the first, and a negative code has a top byte
  // of at least 0x80. The lowest value that can pass is 0x20202020, or 538976288.
  if (isPrintable(bytes[0]) && isPrintable(bytes[1]) && isPrintable(bytes[2]) && isPrintable(bytes[3]))
    return ZelText_format("'%c%c%c%c'", bytes[0], bytes[1], bytes[2], bytes[3]);
  // Prints the signed status and not the unsigned bits, so -50 reads "-50" and can be searched for
  // in that form.
  return ZelText_format("%d", status);
}
