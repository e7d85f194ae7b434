// Object templates of an in-process server: single-threaded reference counting, aggregation,
// and the creator a class table entry names.
//
// A class T derives from its interfaces, leaves IUnknown's three operations to these templates,
// has a virtual destructor and answers `void* InternalQueryInterface(REFIID)` with the interface
// pointer for an id it has (IID_IUnknown included) or null.
#pragma once

#include <new>
#include <utility>

#include "platform/com/com.h"
#include "platform/com/server_module.h"

namespace com {

// A live instance holds a lock on its module.
template <class T>
class ComObject final : public T {
 public:
  template <class... A>
  explicit ComObject(ServerModule* module, A&&... args) : T(std::forward<A>(args)...), module_(module) {
    if (module_) module_->Lock();
  }
  ~ComObject() override {
    if (module_) module_->Unlock();
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = T::InternalQueryInterface(riid);
    if (!*ppv) return E_NOINTERFACE;
    ++refs_;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ServerModule* module_;
  ULONG refs_ = 0;
};

// Inside an outer object: the object's own IUnknown operations go to the outer one; the outer
// object keeps the inner unknown, which alone counts the references.
template <class T>
class AggregatedObject final : public T {
 public:
  template <class... A>
  AggregatedObject(ServerModule* module, IUnknown* outer, A&&... args)
      : T(std::forward<A>(args)...), module_(module), outer_(outer) {
    inner_.self = this;
    if (module_) module_->Lock();
  }
  ~AggregatedObject() override {
    if (module_) module_->Unlock();
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return outer_->QueryInterface(riid, ppv); }
  ULONG AddRef() override { return outer_->AddRef(); }
  ULONG Release() override { return outer_->Release(); }
  IUnknown* Inner() { return &inner_; }

 private:
  struct InnerUnknown final : IUnknown {
    AggregatedObject* self = nullptr;
    ULONG refs = 0;
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (IsEqualGUID(riid, IID_IUnknown)) {
        *ppv = static_cast<IUnknown*>(this);
        ++refs;
        return S_OK;
      }
      *ppv = self->T::InternalQueryInterface(riid);
      if (!*ppv) return E_NOINTERFACE;
      self->outer_->AddRef();
      return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
      ULONG left = --refs;
      if (left == 0) delete self;
      return left;
    }
  };

  ServerModule* module_;
  IUnknown* outer_;
  InnerUnknown inner_;
};

// The creator of a class table entry.
template <class T>
HRESULT CreateInstance(ServerModule* module, IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) {
    // An outer object may only ask for the inner unknown.
    if (!IsEqualGUID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    auto* obj = new (std::nothrow) AggregatedObject<T>(module, outer);
    if (!obj) return E_OUTOFMEMORY;
    return obj->Inner()->QueryInterface(riid, ppv);
  }
  auto* obj = new (std::nothrow) ComObject<T>(module);
  if (!obj) return E_OUTOFMEMORY;
  HRESULT hr = obj->QueryInterface(riid, ppv);
  if (FAILED(hr)) delete obj;
  return hr;
}

}  // namespace com
