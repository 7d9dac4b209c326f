#pragma once
// Variants and dispatch exceptions as they travel between processes on the session bus
// (docs/automation-transport.md). A variant is the struct (q kind, v payload); an array's payload is the
// struct (i lower bound, a(qv) elements). Everything decoded from the bus is outside input: a kind the
// object model does not carry, a payload of the wrong type or arrays nested deeper than kMaxNesting are
// refused, never guessed at.
//
// Object references do not cross processes: a null one travels, and a non-null one only where the caller
// can name it as an object of the peer (the created object handed back to its own server).
// Pure functions apart from the type registration; any thread.

#include "platform/com/Dispatch.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>

namespace platform {
namespace com {
namespace wire {

// Arrays inside variant arrays, counted from the outermost value.
constexpr int kMaxNesting = 8;

struct Value {
  quint16 vt = VT_EMPTY;
  QDBusVariant payload{QVariant::fromValue(uchar(0))};  // the bus cannot carry an invalid value
};

struct Array {
  qint32 lowerBound = 0;
  QList<Value> elements;
};

struct Exception {
  quint16 code = 0;
  QString source;
  QString description;
  QString helpFile;
  quint32 helpContext = 0;
  qint32 scode = 0;
};

// Registers the types with the bus layer; safe to call more than once.
void RegisterTypes();

// Object path of an object of the peer for `object`, or an empty text when it cannot cross.
using ObjectNamer = std::function<QString(IDispatch* object)>;
// The local object for a path the peer named (a new reference), or null when the path names none the peer
// may use.
using ObjectResolver = std::function<IDispatch*(const QString& path)>;

// Encodes `value`. A by-reference variant is sent as the value it points at, with VT_BYREF kept in the kind
// (VT_BYREF | VT_VARIANT carries the inner variant as its payload). DISP_E_TYPEMISMATCH for an object that
// cannot cross, DISP_E_BADVARTYPE for a kind the transport does not carry.
HRESULT Encode(const VARIANT& value, Value* out, const ObjectNamer& namer);
// Decodes a value into `out` (which owns it afterwards). A by-reference kind decodes to the value it carried:
// for VT_BYREF | X a variant of kind X, for VT_BYREF | VT_VARIANT the inner variant. `resolver` may be empty
// (then no object reference is accepted).
HRESULT Decode(const Value& in, VARIANT* out, const ObjectResolver& resolver);

Exception FromExcepInfo(const EXCEPINFO& info);
// Fills `info` (its old content is not freed); the caller frees the BSTRs.
void ToExcepInfo(const Exception& exception, EXCEPINFO* info);

}  // namespace wire
}  // namespace com
}  // namespace platform

Q_DECLARE_METATYPE(platform::com::wire::Value)
Q_DECLARE_METATYPE(platform::com::wire::Array)
Q_DECLARE_METATYPE(platform::com::wire::Exception)

QDBusArgument& operator<<(QDBusArgument& argument, const platform::com::wire::Value& value);
const QDBusArgument& operator>>(const QDBusArgument& argument, platform::com::wire::Value& value);
QDBusArgument& operator<<(QDBusArgument& argument, const platform::com::wire::Array& array);
const QDBusArgument& operator>>(const QDBusArgument& argument, platform::com::wire::Array& array);
QDBusArgument& operator<<(QDBusArgument& argument, const platform::com::wire::Exception& exception);
const QDBusArgument& operator>>(const QDBusArgument& argument, platform::com::wire::Exception& exception);
