/*
 * Gives the COM classes their reference counting: an object starts with one reference, its
 * creator's, and deletes itself when the last is released, so it must be made with new.
 */
#pragma once

#include <windows.h>

#include <unknwn.h>

namespace fakeaudio {

// IUnknown for an object of one interface: counted references, deleted with the last.
template <typename Interface> class Unknown : public Interface {
public:
    virtual ~Unknown() = default;

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Kept in a local, because the member is gone once the object has deleted itself.
        const LONG left = InterlockedDecrement(&references);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (id == __uuidof(IUnknown) || id == __uuidof(Interface)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    LONG references = 1;
};

} // namespace fakeaudio
