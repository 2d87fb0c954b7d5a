#pragma once
// Owners for the Win32 and COM handles the runner uses. Each closes its handle exactly once;
// none can be copied, all can be moved.

#include <windows.h>

#include <objbase.h>

#include <utility>

namespace vellicor::win32 {

// A handle closed by Traits::close when it is not Traits::invalid().
template <typename Traits>
class UniqueHandle {
 public:
  using Type = typename Traits::Type;

  UniqueHandle() = default;
  explicit UniqueHandle(Type handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset(other.release());
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  Type get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::invalid(); }

  // Gives up ownership without closing.
  Type release() { return std::exchange(handle_, Traits::invalid()); }

  void reset(Type handle = Traits::invalid()) {
    Type old = std::exchange(handle_, handle);
    if (old != Traits::invalid()) {
      Traits::close(old);
    }
  }

 private:
  Type handle_ = Traits::invalid();
};

struct KernelHandleTraits {
  using Type = HANDLE;
  static Type invalid() { return nullptr; }
  static void close(Type handle) { CloseHandle(handle); }
};

// CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null.
struct FileHandleTraits {
  using Type = HANDLE;
  static Type invalid() { return INVALID_HANDLE_VALUE; }
  static void close(Type handle) { CloseHandle(handle); }
};

struct GlobalMemoryTraits {
  using Type = HGLOBAL;
  static Type invalid() { return nullptr; }
  static void close(Type handle) { GlobalFree(handle); }
};

struct HookTraits {
  using Type = HHOOK;
  static Type invalid() { return nullptr; }
  static void close(Type handle) { UnhookWindowsHookEx(handle); }
};

struct ModuleTraits {
  using Type = HMODULE;
  static Type invalid() { return nullptr; }
  static void close(Type handle) { FreeLibrary(handle); }
};

struct DeviceContextTraits {
  struct Type {
    HWND window = nullptr;
    HDC dc = nullptr;
    bool operator==(const Type&) const = default;
  };
  static Type invalid() { return {}; }
  static void close(Type handle) { ReleaseDC(handle.window, handle.dc); }
};

using KernelHandle = UniqueHandle<KernelHandleTraits>;
using FileHandle = UniqueHandle<FileHandleTraits>;
// A global memory block; hand it to SetClipboardData with release() only once that succeeded.
using GlobalMemory = UniqueHandle<GlobalMemoryTraits>;
using HookHandle = UniqueHandle<HookTraits>;
using LoadedModule = UniqueHandle<ModuleTraits>;
using WindowDC = UniqueHandle<DeviceContextTraits>;

// Locks a global memory block for the lifetime of the object.
class LockedGlobal {
 public:
  explicit LockedGlobal(HGLOBAL block) : block_(block), data_(GlobalLock(block)) {}
  LockedGlobal(const LockedGlobal&) = delete;
  LockedGlobal& operator=(const LockedGlobal&) = delete;
  ~LockedGlobal() {
    if (data_ != nullptr) {
      GlobalUnlock(block_);
    }
  }
  void* data() const { return data_; }

 private:
  HGLOBAL block_;
  void* data_;
};

// A COM interface pointer that releases its reference.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }

  // Takes over a reference the caller already holds.
  static ComPtr adopt(T* ptr) {
    ComPtr result;
    result.ptr_ = ptr;
    return result;
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // The address to pass as an out parameter; drops the current reference first.
  T** put() {
    reset();
    return &ptr_;
  }
  void** putVoid() { return reinterpret_cast<void**>(put()); }

  void reset() {
    if (T* old = std::exchange(ptr_, nullptr)) {
      old->Release();
    }
  }

 private:
  T* ptr_ = nullptr;
};

// CoInitializeEx for the apartment model, balanced by CoUninitialize only when this call's
// initialisation returned S_OK or S_FALSE. usable() is also true for RPC_E_CHANGED_MODE: COM is
// initialised on the thread, only in the other model.
class ScopedComInit {
 public:
  ScopedComInit() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ScopedComInit(const ScopedComInit&) = delete;
  ScopedComInit& operator=(const ScopedComInit&) = delete;
  ~ScopedComInit() {
    if (result_ == S_OK || result_ == S_FALSE) {
      CoUninitialize();
    }
  }
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

}  // namespace vellicor::win32
