// Embedded displays: a subdrawing object whose file is a ".v" display, in the suffix forms of display
// names; anything else, an object that fails and a null pointer are none.

#include "view/CorvaneView.h"

#include "platform/com/DispatchObject.h"
#include "platform/com/OleException.h"

#include <gtest/gtest.h>

namespace {

// A display object answering its type (2) and its subdrawing file (1002).
class FakeDisplayObject : public CDispatchObject {
 public:
  FakeDisplayObject(LONG type, const CString& file, bool fail = false) {
    AddProperty(2, u"Type", [=](CDispArgs&, COleVariant& result) {
      if (fail) throw COleException(E_FAIL);
      result = COleVariant(type);
    }, nullptr);
    AddProperty(1002, u"SubdrawingFile", [=](CDispArgs&, COleVariant& result) { result = COleVariant(file); },
                nullptr);
  }
};

TEST(EmbeddedDisplay, SubdrawingsOfDisplayFiles) {
  struct Case {
    LONG type;
    const char16_t* file;
    BOOL embedded;
  } cases[] = {
      {21, u"C:\\kn\\apl\\DEMO\\PICT\\Bay.v", TRUE},
      {21, u"Bay.V\"", TRUE},
      {21, u"\"C:\\x\\Bay.v\" 3", TRUE},
      {21, u"Bay.v.lnk", FALSE},     // no shortcut form
      {21, u"nav bar.sd", FALSE},    // a "v" before a blank is no display suffix
      {21, u"Bay.sd", FALSE},
      {21, u"", FALSE},
      {20, u"Bay.v", FALSE},         // not a subdrawing
  };
  for (const Case& c : cases) {
    auto* object = new FakeDisplayObject(c.type, c.file);
    CString file(u"previous");
    EXPECT_EQ(c.embedded, CCorvaneView::IsEmbeddedDisplayFromDispatch(object, file)) << CString(c.file).ToUtf8();
    EXPECT_EQ(c.embedded ? CString(c.file) : CString(), file);
    object->Release();
  }
}

TEST(EmbeddedDisplay, FailingOrMissingObjectIsNone) {
  auto* failing = new FakeDisplayObject(21, u"Bay.v", true);
  CString file(u"previous");
  EXPECT_FALSE(CCorvaneView::IsEmbeddedDisplayFromDispatch(failing, file));
  EXPECT_TRUE(file.IsEmpty());
  failing->Release();
  file = u"previous";
  EXPECT_FALSE(CCorvaneView::IsEmbeddedDisplayFromDispatch(nullptr, file));
  EXPECT_TRUE(file.IsEmpty());
}

}  // namespace
