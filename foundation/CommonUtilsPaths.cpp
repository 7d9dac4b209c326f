// CCommonUtils: install paths and display references.
//
// A reference rooted here may not climb out of the folder it is rooted in: one with a ".." component
// gives the empty text, which every caller treats as a name that cannot be found.

#include "foundation/CommonUtils.h"

#include "services/AppServices.h"
#include "foundation/FilePathGen.h"
#include "foundation/LayoutAccess.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"

#include <QStringList>

namespace {

bool StartsWithQuote(const CString& text) { return !text.IsEmpty() && text[0] == u'"'; }

// Takes off at most one quote at either end before asking the file system, so quoted references
// can be tested as they are.
bool Exists(const CString& text) {
  CString s(text);
  if (StartsWithQuote(s)) s.Delete(0);
  if (!s.IsEmpty() && s[s.GetLength() - 1] == u'"') s.Delete(s.GetLength() - 1);
  return !s.IsEmpty() && PathFileExists(s);
}

// Looks at whole components, with slashes counted as backslashes and quotes and surrounding blanks
// ignored: a\..\b and a/../b climb out, a..b does not.
bool ClimbsOut(const CString& text) {
  QString s = text.qstr();
  s.remove(u'"').replace(u'/', u'\\');
  for (const QString& part : s.split(u'\\'))
    if (part.trimmed() == "..") return true;
  return false;
}

// The path without its drive: the two characters after a leading double quote, or the first two.
CString WithoutDrive(const CString& path) {
  // The quote is kept and the letter and colon go: "D:\pict\a.v" in quotes becomes "\pict\a.v" in
  // quotes, ready for rooting. Callers must have checked that there is a drive.
  return StartsWithQuote(path) ? path.Left(1) + path.Mid(3) : path.Mid(2);
}

// The script suffix at the end, before a closing quote, or before a blank.
bool HasScriptSuffix(const CString& text) {
  CString lower(text);
  lower.MakeLower();
  return lower.Right(5) == u".kepl" || lower.Right(6) == u".kepl\"" || lower.Find(u".kepl ") >= 0 ||
         lower.Find(u".kepl\" ") >= 0;
}

}  // namespace

BOOL CCommonUtils::IsDriveLetterPath(const CString& text) {
  CString s(text);
  s.Remove(u'"');
  // The length test comes first so that the characters at 1 and 2 exist. A bare C: or C:name does
  // not count as a drive path.
  return s.GetLength() > 2 && s[1] == u':' && (s[2] == u'\\' || s[2] == u'/') ? TRUE : FALSE;
}

CString CCommonUtils::CheckHasDriveLetterEntry(const CString& path) {
  TRACE(u"CCommonUtils::CheckHasDriveLetterEntry for file %s\n", path);
  const int q = StartsWithQuote(path) ? 1 : 0;
  CString result(path);
  // Fewer than three characters, not counting a leading quote, are too short to root and come back
  // unchanged, as does a path that already has a drive.
  if (path.GetLength() >= 3 + q && !IsDriveLetterPath(path))
    result = ClimbsOut(path) ? CString() : RootOnInstall(path, GetSysStartupPath());
  TRACE(u"CCommonUtils::CheckHasDriveLetterEntry, result file %s\n", result);
  return result;
}

CString CCommonUtils::RootOnInstall(const CString& reference, const CString& root) {
  const bool quoted = StartsWithQuote(reference);
  const CString body = quoted ? reference.Mid(1) : reference;
  CString result = quoted ? CString(u"\"") : CString();
  result += root;
  // Puts exactly one backslash between root and reference when the latter has none: with root C:
  // both pict\a.v and \pict\a.v become C:\pict\a.v.
  if (body.IsEmpty() || body[0] != u'\\') result += u"\\";
  return result + body;
}

CString CCommonUtils::ReplaceFileNameInst(const CString& path) {
  TRACE(u"CCommonUtils::ReplaceFileNameInst for file %s\n", path);
  CString result = CheckHasDriveLetterEntry(path);
  // An unchanged result with a drive means that nothing was rooted above. The path's own drive is
  // then replaced by that of the installation: with root C:, D:\pict\a.v becomes C:\pict\a.v.
  if (result.CompareNoCase(path) == 0 && IsDriveLetterPath(path))
    result = ClimbsOut(path) ? CString() : CheckHasDriveLetterEntry(WithoutDrive(path));
  TRACE(u"CCommonUtils::ReplaceFileNameInst, result file %s\n", result);
  return result;
}

CString CCommonUtils::ReplaceFileNameInstIfDoesNotExist(const CString& path, BOOL emptyIfMissing) {
  TRACE(u"CCommonUtils::ReplaceFileNameInstIfDoesNotExist for file %s\n", path);
  // The path is tried as given first, rooted if it has no drive, and then on the install drive. An
  // existing file on its own drive therefore wins, unlike in ReplaceFileNameInst.
  CString result = CheckHasDriveLetterEntry(path);
  if (Exists(result)) {
    TRACE(u"CCommonUtils::ReplaceFileNameInstIfDoesNotExist, found %s\n", result);
    return result;
  }
  if (IsDriveLetterPath(path)) {
    result = ClimbsOut(path) ? CString() : CheckHasDriveLetterEntry(WithoutDrive(path));
    if (Exists(result)) {
      TRACE(u"CCommonUtils::ReplaceFileNameInstIfDoesNotExist, found %s\n", result);
      return result;
    }
    // The flag matters for drive paths alone. A missing path without a drive falls through and is
    // returned in its rooted form.
    if (emptyIfMissing) {
      TRACE(u"CCommonUtils::ReplaceFileNameInstIfDoesNotExist, returning empty path\n");
      return CString();
    }
  }
  TRACE(u"CCommonUtils::ReplaceFileNameInstIfDoesNotExist, result file %s\n", result);
  return result;
}

CString CCommonUtils::MoveIntoPictureFolder(const CString& rooted, const CString& root, const CString& pictureFolder) {
  if (pictureFolder.IsEmpty()) return rooted;
  // The search runs on a lower-case copy, but the text is cut from the original, so the rest of
  // the name keeps its case.
  CString lower(rooted);
  lower.MakeLower();
  const int at = lower.Find(u"pict\\");
  CString result;
  if (at >= 0) {
    result = pictureFolder + u"\\" + rooted.Mid(at + 5);
  } else {
    // Drops the quote and the root but keeps the backslash behind them, which joins the rest to
    // the picture folder. That folder must come without a closing backslash.
    const int skip = (StartsWithQuote(rooted) ? 1 : 0) + root.GetLength();
    result = pictureFolder + rooted.Mid(skip);
  }
  // Both branches cut off a leading quote while a closing one stays, so the pair is completed
  // again here.
  if (!result.IsEmpty() && result[result.GetLength() - 1] == u'"') result = u"\"" + result;
  return result;
}

CString CCommonUtils::DoThePictInstStuff(const CString& reference, BOOL searchPictureFolder) {
  TRACE(u"CCommonUtils::DoThePictInstStuff for file %s\n", reference);
  CString result(reference);
  CString pictureFolder;
  if (m_pLayoutHandling) pictureFolder = m_pLayoutHandling->GetFilePathGen().GetPicSpecFolderPath(FALSE);
  // Both this method and MoveIntoPictureFolder add the separator themselves.
  pictureFolder.TrimRight(u'\\');
  const CString body = StartsWithQuote(reference) ? reference.Mid(1) : reference;
  // Has to come before the other cases, since each of them may root the reference.
  if (ClimbsOut(reference)) {
    result.Empty();
  } else if (IsDriveLetterPath(reference)) {
    const CString moved = CheckHasDriveLetterEntry(WithoutDrive(reference));
    // The install drive goes first here, then the reference's own drive. If neither holds the
    // file, the path on the install drive is the result.
    result = Exists(moved) ? moved : ReplaceFileNameInstIfDoesNotExist(reference, FALSE);
    result.Replace(u'/', u'\\');
  } else if (reference.Find(u'\\') >= 0) {
    // A reference with two leading backslashes is already complete, such as one from
    // MakeAplPicturePath, and is left alone.
    if (body.Left(2) != u"\\\\") {
      const CString root = GetSysStartupPath();
      result = RootOnInstall(reference, root);
      if (searchPictureFolder && !Exists(result)) result = MoveIntoPictureFolder(result, root, pictureFolder);
    }
  } else if (reference.Find(u'/') >= 0 && !HasScriptSuffix(reference)) {
    // A text with slashes that names no script stays as it is.
  } else {
    CString lower(reference);
    lower.MakeLower();
    const int dot = reference.Find(u'.');
    const CString afterDot = dot < 0 ? CString() : reference.Mid(dot + 1);
    // The two default pictures are recognised anywhere in the name and in any case. They must be
    // tested before the general rule, which would put them into the picture folder.
    if (lower.Find(u"startup.v") >= 0 && m_pLayoutHandling) {
      result = m_pLayoutHandling->GetFilePathGen().GetDefaultStartupPictureFile();
    } else if (lower.Find(u"logo.v") >= 0 && m_pLayoutHandling) {
      result = m_pLayoutHandling->GetFilePathGen().GetDefaultLogoPictureFile();
    } else if (dot >= 0 && afterDot.Find(u' ') < 0 && afterDot.Find(u'.') < 0 && !pictureFolder.IsEmpty()) {
      // A bare name with a single dot and no blank behind it is taken as a picture: a.v goes into
      // the picture folder, while a.b.v and a.v x stay as they are.
      result = (StartsWithQuote(reference) ? CString(u"\"") : CString()) + pictureFolder + u"\\" + body;
    }
  }
  TRACE(u"CCommonUtils::DoThePictInstStuff, result file %s\n", result);
  return result;
}

CString CCommonUtils::MakeLogicalPictureName(const CString& displayPath) {
  // Uses the last two components: D:\apl\main.v gives apl:Pmain.v. With fewer than two backslashes
  // there is no folder to name, and the result is empty.
  const int last = displayPath.ReverseFind(u'\\');
  if (last < 0) return CString();
  const int previous = displayPath.Left(last).ReverseFind(u'\\');
  if (previous < 0) return CString();
  CString file = displayPath.Mid(last + 1);
  const CString folder = displayPath.Mid(previous + 1, last - previous - 1);
  const int colon = file.Find(u':');
  if (colon >= 0) {
    const CString before = file.Left(colon);
    const CString after = file.Mid(colon + 1);
    // The part before the colon moves to the end: 7:main.v in folder apl becomes main.v7, giving
    // apl:Pmain.v7.
    file = after.IsEmpty() ? file + before : after + before;
  }
  if (folder.IsEmpty() || file.IsEmpty()) return CString();
  return CString::Formatted(u"%s:P%s", folder, file);
}

CString CCommonUtils::MakeAplPicturePath(const CString& firstPart, const CString& secondPart) {
  CAppServices* app = GetAppServices();
  if (!IsUserLoggedIn() || !app) return CString();
  // For application 5 with the parts apl and a.v the result is \\APL\5\P\apl\a.v.
  return CString::Formatted(u"%s%d\\P\\%s\\%s", u"\\\\APL\\", static_cast<int>(app->GetLoggedInApplicationNumber()),
                            firstPart, secondPart);
}
