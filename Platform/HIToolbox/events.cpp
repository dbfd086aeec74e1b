/*
 * events.cpp - event objects: class, kind, time and typed parameters.
 */
#include "ui_internal.h"

#include <chrono>
#include <cstring>

namespace ui {

namespace {

// Zero point of the event clock: GetCurrentEventTime returns the distance from this moment. The
// clock is steady, so a change of the system's wall time can't make a later event look older. The
// times mean something only within one run of the process.
const auto gStart = std::chrono::steady_clock::now();

// The types GetEventParameter converts among by value. Both the stored and the requested type must
// be listed here, and a type added here needs its width in IntegerSize unless it is four bytes.
bool IsIntegerType(EventParamType t)
{
    return t == typeSInt16 || t == typeUInt16 || t == typeSInt32 || t == typeUInt32 || t == typeSInt64 ||
           t == typeBoolean || t == typeControlPartCode || t == typeType || t == typeEnumeration ||
           t == typeOSStatus;
}

// Types that hold one pointer. GetEventParameter changes only the type tag between them, so the
// caller gets the same pointer bits that were stored.
bool IsPointerType(EventParamType t)
{
    return t == typeControlRef || t == typeWindowRef || t == typeEventRef || t == typeVoidPtr ||
           t == typeMenuRef || t == typeEventTargetRef || t == typeCFStringRef || t == typeCFTypeRef ||
           t == typeCGContextRef || t == typeQDRgnHandle;
}

/* Reads an integer parameter of any integer type as a signed 64-bit number. */
int64_t ReadInteger(EventParamType t, const std::vector<uint8_t> &d)
{
    // Stays 0 when the stored size is not 1, 2, 4 or 8 bytes, so a parameter of an odd size reads
    // as zero.
    int64_t v = 0;
    // The width comes from the stored byte count; the type only settles the sign. The bytes FF FF
    // read as 65535 under typeUInt16 and as -1 under typeSInt16.
    switch (d.size()) {
    case 1: {
        uint8_t x;
        std::memcpy(&x, d.data(), 1);
        v = x;
        break;
    }
    case 2:
        if (t == typeUInt16) {
            uint16_t x;
            std::memcpy(&x, d.data(), 2);
            v = x;
        } else {
            int16_t x;
            std::memcpy(&x, d.data(), 2);
            v = x;
        }
        break;
    case 4:
        // Four-character codes are read unsigned like typeUInt32, so a code with its top bit set
        // stays positive when it is widened to typeSInt64.
        if (t == typeUInt32 || t == typeType || t == typeEnumeration) {
            uint32_t x;
            std::memcpy(&x, d.data(), 4);
            v = x;
        } else {
            int32_t x;
            std::memcpy(&x, d.data(), 4);
            v = x;
        }
        break;
    case 8:
        std::memcpy(&v, d.data(), 8);
        break;
    default:
        break;
    }
    return v;
}

// Gives the width of the converted result. The default of 4 also answers for types that are not
// integers, so callers test IsIntegerType first.
size_t IntegerSize(EventParamType t)
{
    switch (t) {
    case typeBoolean:
        return 1;
    case typeSInt16:
    case typeUInt16:
    case typeControlPartCode:
        return 2;
    case typeSInt64:
        return 8;
    default:
        return 4;
    }
}

} /* namespace */

Event *NewEvent(UInt32 eventClass, UInt32 kind)
{
    Event *e = new Event;
    e->eventClass = eventClass;
    e->kind = kind;
    // Stamps the event with the current time, which CreateEvent keeps unless its caller gives
    // another.
    e->when = GetCurrentEventTime();
    return e;
}

// Keeps at most one parameter per name: setting a name again replaces its type and bytes in place.
// The bytes are copied, so the caller's buffer may go away, but for a pointer type only the
// pointer itself is copied and nothing is retained here.
void SetParam(Event *e, EventParamName name, EventParamType type, const void *data, size_t size)
{
    for (EventParam &p : e->params) {
        if (p.name == name) {
            p.type = type;
            p.data.assign(static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + size);
            return;
        }
    }
    EventParam p;
    p.name = name;
    p.type = type;
    p.data.assign(static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + size);
    e->params.push_back(std::move(p));
}

// Either output may be null, which makes this usable as a plain test for presence. When the name
// is missing, both outputs keep their old contents.
bool GetParamRaw(Event *e, EventParamName name, EventParamType *type, std::vector<uint8_t> *data)
{
    for (const EventParam &p : e->params) {
        if (p.name == name) {
            if (type)
                *type = p.type;
            if (data)
                *data = p.data;
            return true;
        }
    }
    return false;
}

} /* namespace ui */

using namespace ui;

/* Seconds since the process started. */
EventTime GetCurrentEventTime(void)
{
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - gStart;
    return d.count();
}

OSStatus CreateEvent(CFAllocatorRef, UInt32 eventClass, UInt32 kind, EventTime when, EventAttributes flags,
                     EventRef *outEvent)
{
    if (!outEvent)
        return paramErr;
    Event *e = NewEvent(eventClass, kind);
    // A time of 0 means "now", which NewEvent has already filled in. To give an event the time 0
    // itself, call SetEventTime afterwards.
    if (when != 0)
        e->when = when;
    e->attributes = flags;
    *outEvent = Ref(e);
    return noErr;
}

EventRef CopyEvent(EventRef event)
{
    Event *e = AsEvent(event);
    if (!e)
        return nullptr;
    Event *copy = new Event(*e);
    // The member-wise copy brings the source's count along. Without the reset, a copy of an event
    // retained three times would need three releases before it was freed.
    copy->retainCount = 1;
    return Ref(copy);
}

EventRef RetainEvent(EventRef event)
{
    Event *e = AsEvent(event);
    if (e)
        ++e->retainCount;
    // Hands back the reference it was given, even a null one, so the call can be used inside an
    // expression.
    return event;
}

void ReleaseEvent(EventRef event)
{
    Event *e = AsEvent(event);
    // The count drops first and the event is deleted on reaching zero, so the caller must not use
    // the reference after giving up its last one.
    if (e && --e->retainCount == 0)
        delete e;
}

ItemCount GetEventRetainCount(EventRef event)
{
    Event *e = AsEvent(event);
    return e ? e->retainCount : 0;
}

UInt32 GetEventClass(EventRef event)
{
    Event *e = AsEvent(event);
    // An event that doesn't resolve reads as 0 here, as it does in the kind, time and retain count
    // getters. The setters return paramErr instead.
    return e ? e->eventClass : 0;
}

UInt32 GetEventKind(EventRef event)
{
    Event *e = AsEvent(event);
    return e ? e->kind : 0;
}

EventTime GetEventTime(EventRef event)
{
    Event *e = AsEvent(event);
    return e ? e->when : 0;
}

OSStatus SetEventTime(EventRef event, EventTime when)
{
    Event *e = AsEvent(event);
    if (!e)
        return paramErr;
    e->when = when;
    return noErr;
}

OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type, ByteCount size,
                           const void *data)
{
    Event *e = AsEvent(event);
    // A null pointer is accepted only with size 0, which stores an empty parameter; with any other
    // size SetParam would copy from null.
    if (!e || (size > 0 && !data))
        return paramErr;
    SetParam(e, name, type, data, size);
    return noErr;
}

OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType,
                           EventParamType *outActualType, ByteCount bufferSize, ByteCount *outActualSize,
                           void *outData)
{
    Event *e = AsEvent(event);
    if (!e)
        return paramErr;
    EventParamType type = 0;
    // Works on a copy of the stored bytes, so the conversions below never change the parameter in
    // the event.
    std::vector<uint8_t> data;
    if (!GetParamRaw(e, name, &type, &data))
        return eventParameterNotFoundErr;

    // typeWildCard takes the value as stored. Otherwise conversion stays within one family
    // (integers, pointers or text), and crossing families returns errAECoercionFail with no output
    // written.
    if (desiredType != typeWildCard && desiredType != type) {
        if (IsIntegerType(desiredType) && IsIntegerType(type)) {
            // The value must be read before the assign below wipes the bytes it comes from.
            // Narrowing keeps the low bits: 70000 read as typeSInt16 gives 70000 - 65536 = 4464.
            int64_t v = ReadInteger(type, data);
            size_t n = IntegerSize(desiredType);
            data.assign(n, 0);
            if (n == 1) {
                // Tests the whole number instead of keeping its low byte, so 256 becomes 1 and not
                // 0.
                uint8_t x = v != 0;
                std::memcpy(data.data(), &x, 1);
            } else if (n == 2) {
                // Serves the unsigned 16-bit type too, since the low 16 bits are the same either
                // way.
                int16_t x = static_cast<int16_t>(v);
                std::memcpy(data.data(), &x, 2);
            } else if (n == 4) {
                int32_t x = static_cast<int32_t>(v);
                std::memcpy(data.data(), &x, 4);
            } else {
                std::memcpy(data.data(), &v, 8);
            }
            type = desiredType;
        } else if (IsPointerType(desiredType) && IsPointerType(type) && data.size() == sizeof(void *)) {
            type = desiredType;
        } else if ((desiredType == typeChar || desiredType == typeUnicodeText) &&
                   (type == typeChar || type == typeUnicodeText)) {
            // Both directions go through UTF-16. The stored size is in bytes, so it is halved to
            // count characters, and an odd last byte is dropped.
            std::u16string text = type == typeUnicodeText
                                      ? std::u16string(reinterpret_cast<const char16_t *>(data.data()), data.size() / 2)
                                      : FromSystemEncoding(data.data(), data.size());
            if (desiredType == typeUnicodeText) {
                data.assign(reinterpret_cast<const uint8_t *>(text.data()),
                            reinterpret_cast<const uint8_t *>(text.data()) + text.size() * 2);
            } else {
                std::string bytes = ToSystemEncoding(text);
                data.assign(bytes.begin(), bytes.end());
            }
            type = desiredType;
        } else {
            return errAECoercionFail;
        }
    }
    if (outActualType)
        *outActualType = type;
    // Reports the full size after conversion, even when the buffer is smaller or absent. A caller
    // can ask for the size first with a null buffer, then allocate and call again.
    if (outActualSize)
        *outActualSize = static_cast<ByteCount>(data.size());
    // A short buffer gets the leading bytes and the call still returns noErr. With 10 bytes of
    // data and room for 4, the caller sees an actual size of 10 and must compare it with its
    // buffer to notice.
    if (outData && bufferSize > 0)
        std::memcpy(outData, data.data(), bufferSize < data.size() ? bufferSize : data.size());
    return noErr;
}

OSStatus RemoveEventParameter(EventRef event, EventParamName name)
{
    Event *e = AsEvent(event);
    if (!e)
        return paramErr;
    for (auto it = e->params.begin(); it != e->params.end(); ++it) {
        if (it->name == name) {
            // Erasing invalidates the iterator, so the loop must end here. One removal is enough
            // because SetParam keeps names unique.
            e->params.erase(it);
            return noErr;
        }
    }
    return eventParameterNotFoundErr;
}
