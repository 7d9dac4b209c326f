/*
 * Shows a subdrawing or value object to native callers as a tree of small objects with numbered
 * entries, each made when its parent is asked for it. The constructor registers the two top
 * entries, and the helper functions build the levels below. Entry functions hold shared pointers
 * to the document data or copies of names and texts, so that objects handed out stay usable after
 * the symbol object is released.
 */
#include "substitutes/display/DisplaySymbolObject.h"

#include "protocol/DisplayIds.h"
#include "substitutes/display/DisplayCollection.h"

namespace {

using namespace dvengine;

// A native object of the engine: entries by number, nothing else.
class CNativeObject : public CDispatchObject {
 public:
  CNativeObject& Entry(DISPID id, Method method) {
    AddMethod(id, u"Entry", std::move(method));
    return *this;
  }
  CNativeObject& Answers(REFIID iid) {
    AddInterface(iid);
    return *this;
  }
};

IDispatch* NewValueItem(const QString& text) {
  auto* item = new CNativeObject;
  // The text is copied, so an item already handed out keeps it when the variable's list changes.
  const CString value(text);
  item->Entry(kNativeValueItemText, [value](CDispArgs&, COleVariant& r) { r = COleVariant(value); });
  return item;
}

// The data object of a bound variable; with a value list it answers the value-list interface.
IDispatch* NewDataObject(const CDisplayDocument::VariablePtr& variable) {
  auto* data = new CNativeObject;
  // Without a list the object stays bare and does not answer the value-list interface, which is
  // how a caller learns that there is none.
  if (!variable || variable->items.isEmpty()) return data;
  data->Answers(CDisplaySymbolObject::ValueListInterface());
  data->Entry(kNativeValueList, [variable](CDispArgs&, COleVariant& r) {
    // Both functions read the variable's list at each call, so the collection follows changes to
    // it. Numbers start at 1: item 1 is element 0.
    r = COleVariant::FromDispatch(
        new CDisplayCollection([variable] { return static_cast<long>(variable->items.size()); },
                               [variable](long i) { return NewValueItem(variable->items[static_cast<int>(i - 1)]); },
                               nullptr, kNativeCount, kNativeItem),
        false);
  });
  return data;
}

IDispatch* NewBoundItem(const QString& name, const CDisplayDocument::VariablePtr& data) {
  auto* item = new CNativeObject;
  const CString text(name);
  item->Entry(kBoundItemNameHolder, [text](CDispArgs&, COleVariant& r) {
    auto* holder = new CNativeObject;
    holder->Entry(kBoundItemName, [text](CDispArgs&, COleVariant& n) { n = COleVariant(text); });
    r = COleVariant::FromDispatch(holder, false);
  });
  item->Entry(kBoundItemData, [data](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(NewDataObject(data), false); });
  return item;
}

}  // namespace

IID CDisplaySymbolObject::Interface() { return platform::com::GuidFromText(u"{4949E556-FB13-11D1-B6FE-006097DBAB66}"); }

IID CDisplaySymbolObject::ValueListInterface() {
  return platform::com::GuidFromText(u"{3FA3A5B0-5238-11D2-A774-006008BD7C78}");
}

bool CDisplaySymbolObject::Answers(const CDisplayDocument::Object& object) {
  return object.type == CDisplayDocument::Subdrawing || object.type == CDisplayDocument::Value;
}

// `attributes` is a plain pointer into what `owner` keeps alive; the functions below hold both, so
// the collection can outlast its caller.
IDispatch* CDisplaySymbolObject::NewNativeAttributes(std::shared_ptr<void> owner,
                                                     CDisplayDocument::Attributes* attributes) {
  auto item = [](const CDisplayDocument::AttributePtr& attribute) -> IDispatch* {
    auto* native = new CNativeObject;
    native->Entry(kNativeAttributeValue,
                  [attribute](CDispArgs&, COleVariant& r) { r = COleVariant(CString(attribute->value)); });
    return native;
  };
  return new CDisplayCollection(
      [owner, attributes] { return static_cast<long>(attributes->items.size()); },
      [owner, attributes, item](long i) { return item(attributes->items[static_cast<size_t>(i - 1)]); },
      [owner, attributes, item](const QString& name) -> IDispatch* {
        const auto found = attributes->Find(name);
        return found ? item(found) : nullptr;
      },
      kNativeCount, kNativeItem);
}

CDisplaySymbolObject::CDisplaySymbolObject(CDisplayDocument::ObjectPtr object) : m_object(std::move(object)) {
  // The entry functions capture this copy rather than the symbol object, whose lifetime theirs may
  // exceed.
  auto o = m_object;
  AddMethod(kSymbolDefinition, u"Definition", [o](CDispArgs&, COleVariant& r) {
    auto* definition = new CNativeObject;
    definition->Entry(kSymbolAttributes, [o](CDispArgs&, COleVariant& a) {
      // The attributes live inside the embedded drawing, so that drawing is passed as their owner.
      // A value object or an unresolved subdrawing without one gives a null object.
      a = COleVariant::FromDispatch(o->inner ? NewNativeAttributes(o->inner, &o->inner->attributes) : nullptr, false);
    });
    r = COleVariant::FromDispatch(definition, false);
  });
  AddMethod(kSymbolBoundItems, u"BoundItems", [o](CDispArgs&, COleVariant& r) {
    auto count = [o]() -> long {
      // A value object counts 1 with a variable and 0 without; only with one may its item be asked
      // for, since the item reads the variable's name.
      if (o->type == CDisplayDocument::Value) return o->variable ? 1 : 0;
      return static_cast<long>(o->mappings.size());
    };
    auto item = [o](long i) -> IDispatch* {
      if (o->type == CDisplayDocument::Value) return NewBoundItem(o->variable->name, o->variable);
      const auto& mapping = o->mappings[static_cast<size_t>(i - 1)];
      // A mapping without a view variable still gets an item, with an empty name, so that item
      // numbers keep matching the mappings.
      return NewBoundItem(mapping->viewVariable ? mapping->viewVariable->name : QString(), mapping->mappedVariable);
    };
    r = COleVariant::FromDispatch(new CDisplayCollection(count, item, nullptr, kNativeCount, kNativeItem), false);
  });
}
