// The enumerator and its devices, and the class that COM makes them through.

#include "AudioSystem.h"
#include "FakeAudio.h"
#include "Stream.h"
#include "Unknown.h"

#include <mmdeviceapi.h>

#include <string>

namespace fakeaudio {

namespace {

// One render device; it may be lost while the program holds it.
class Device : public Unknown<IMMDevice> {
public:
    explicit Device(int number) : number(number) {}

    // The stream takes over just the device's number, so it holds no reference to this Device and
    // may outlive it.
    HRESULT STDMETHODCALLTYPE Activate(REFIID id, DWORD, PROPVARIANT*, void** object) override
    {
        *object = nullptr;
        // The loss is looked up at each call, because a Device got before the loss keeps its
        // number and cannot be told.
        if (deviceLost(number))
            return AUDCLNT_E_DEVICE_INVALIDATED;
        if (id != __uuidof(IAudioClient))
            return E_NOINTERFACE;
        *object = static_cast<IAudioClient*>(new Stream(number));
        // The new stream begins with one reference, which passes to the caller; an AddRef here
        // would keep it alive for good.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetState(DWORD*) override { return E_NOTIMPL; }

private:
    const int number;
};

class Enumerator : public Unknown<IMMDeviceEnumerator> {
public:
    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole, IMMDevice** device) override
    {
        *device = nullptr;
        // What Windows answers where there is no such device.
        const int number = flow == eRender ? defaultDevice() : 0;
        // Device numbers start at 1, so 0 covers both a missing default and any flow but eRender:
        // a request for eCapture while device 1 is the default gives 0 and ends here.
        if (number == 0)
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        *device = new Device(number);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
    // Only the client is passed on, to the shared state, so the registration is not tied to this
    // enumerator object.
    HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient* client) override
    {
        addClient(client);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override
    {
        removeClient(client);
        return S_OK;
    }
};

// Wine's own enumerator, from its mmdevapi.dll, which the prefix's registration no longer names.
HRESULT createWines(REFIID id, void** object)
{
    typedef HRESULT(WINAPI * GetClassObject)(REFCLSID, REFIID, void**);
    HMODULE wines = LoadLibraryW(L"mmdevapi.dll");
    const GetClassObject get = wines != nullptr ? reinterpret_cast<GetClassObject>(
                                                      reinterpret_cast<void*>(GetProcAddress(wines, "DllGetClassObject")))
                                                : nullptr;
    IClassFactory* factory = nullptr;
    // Asking the DLL directly goes around COM's registration, which names this DLL for the class
    // and would lead back to Factory. The library is not freed afterwards, since the code of the
    // object made lives in it.
    HRESULT result = get != nullptr ? get(__uuidof(MMDeviceEnumerator), __uuidof(IClassFactory), reinterpret_cast<void**>(&factory))
                                    : REGDB_E_CLASSNOTREG;
    if (SUCCEEDED(result)) {
        result = factory->CreateInstance(nullptr, id, object);
        // The class factory has done its work; the object it made carries a reference of its own
        // for the caller.
        factory->Release();
    }
    return result;
}

class Factory : public Unknown<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override
    {
        *object = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        const Script& script = fakeaudio::script();
        // The increment returns the new count, so just one caller gets 1 even when two threads ask
        // at once. With wasapi=none, call 1 is refused below and call 2 goes to Wine. A request
        // for aggregation has returned before this and is not counted.
        const LONG made = InterlockedIncrement(&enumerators);
        if (!script.active || (script.noWasapi && made > 1))
            return createWines(id, object);
        if (script.noWasapi) {
            logLine("no enumerator");
            return REGDB_E_CLASSNOTREG;
        }
        Enumerator* enumerator = new Enumerator;
        const HRESULT result = enumerator->QueryInterface(id, object);
        // This drops the creator's reference. After a successful QueryInterface the caller's one
        // remains; after a refused id the count falls from 1 to 0 and the object is deleted, so
        // both outcomes need the call.
        enumerator->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    // Shared by all factories, because DllGetClassObject makes a new one at each call and a count
    // per object would start again at 0.
    static LONG enumerators;
};

LONG Factory::enumerators = 0;

} // namespace

} // namespace fakeaudio

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID id, REFIID interfaceId, void** object)
{
    *object = nullptr;
    if (id != __uuidof(MMDeviceEnumerator))
        return CLASS_E_CLASSNOTAVAILABLE;
    fakeaudio::Factory* factory = new fakeaudio::Factory;
    const HRESULT result = factory->QueryInterface(interfaceId, object);
    factory->Release();
    return result;
}

// Never unloaded: the clock's thread runs in it as long as the process.
extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return S_FALSE;
}
