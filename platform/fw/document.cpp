// Documents: path and title, modified flag, views and their updates, closing, saving with the save question and the save dialog; document templates.
#include "platform/fw/document.h"

#include <algorithm>
#include <cstdio>

#include "platform/fs/fs.h"
#include "platform/fw/file_dialog.h"
#include "platform/fw/frame_wnd.h"
#include "platform/fw/win_app.h"

namespace {

// The documents' save question. Internal: the shell program shares its window layer with the
// plug-ins, which carry their own copy of this code.
constexpr const char kAskToSaveFormat[] = "Save changes to %s?";

// Turns a list index into an opaque position; the offset of one keeps index 0 apart from null,
// which means the end. Index 2 becomes 3, and index_of(3) gives 2 again.
POSITION pos_of(size_t index) { return reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1)); }
size_t index_of(POSITION p) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(p)) - 1; }

CString file_name_of(const CString& path) {
  // A separator that is not found gives -1, so a bare "c.txt" starts at 0 and comes back whole,
  // while "a/b\c.txt" gives "c.txt".
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return path.Mid(slash + 1);
}

}  // namespace

// ---- CDocument --------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views can outlive the document, so their back pointers are cleared; a view destroyed later
  // would otherwise follow a dead pointer.
  for (CView* v : m_viewList) v->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
  m_strTitle = lpszTitle;
  std::vector<CFrameWnd*> frames;
  // A frame may hold several views of this document, so each frame is gathered once and refreshes
  // its caption once.
  for (CView* v : m_viewList)
    if (CFrameWnd* f = v->GetParentFrame(); f && std::find(frames.begin(), frames.end(), f) == frames.end())
      frames.push_back(f);
  for (CFrameWnd* f : frames) f->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  CString path = lpszPathName;
  // A relative name is made absolute, as a file dialog's would be.
  if (!path.IsEmpty() && path[0] != '/' && path[0] != '\\' && !(path.GetLength() > 1 && path[1] == ':') &&
      pfs::FileExists(path.str()))
    path = pfs::FullPath(path.str());
  m_strPathName = path;
  SetTitle(file_name_of(path));
  if (bAddToMRU)
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::IsModified() { return m_bModified; }
void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.empty() ? nullptr : pos_of(0); }

CView* CDocument::GetNextView(POSITION& rPosition) const {
  // For a null position this wraps to a huge index, which the next test rejects before use. With
  // two views the positions run 1, 2, null.
  size_t i = index_of(rPosition);
  if (!rPosition || i >= m_viewList.size()) {
    rPosition = nullptr;
    return nullptr;
  }
  rPosition = i + 1 < m_viewList.size() ? pos_of(i + 1) : nullptr;
  return m_viewList[i];
}

void CDocument::AddView(CView* pView) {
  if (!pView || pView->m_pDocument == this) return;
  // A view belongs to one document at a time. If this was the old document's last view and its
  // auto-delete is on, that document closes itself here.
  if (pView->m_pDocument) pView->m_pDocument->RemoveView(pView);
  m_viewList.push_back(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
  if (it == m_viewList.end()) return;
  m_viewList.erase(it);
  pView->m_pDocument = nullptr;
  // This can end in "delete this" through OnCloseDocument, so it stays last, and a caller must not
  // touch an auto-delete document after removing its last view.
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // A document no view shows any more closes itself.
  if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  std::vector<CView*> views = m_viewList;  // a view may leave while updating
  // Checking against the live list skips a view that an earlier OnUpdate removed, whose pointer in
  // the copy may be stale.
  for (CView* v : views)
    if (v != pSender && std::find(m_viewList.begin(), m_viewList.end(), v) != m_viewList.end())
      v->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
  // The check comes before DeleteContents, so a bad path leaves the old content whole and
  // OpenDocumentFile can put the modified flag back.
  if (!lpszPathName || !pfs::IsRegularFile(lpszPathName)) {
    CString text;
    text.Format("Cannot open %s.", lpszPathName ? lpszPathName : "");
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR) {
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Asks nothing about unsaved changes: that question has to come first, as in OnFileClose. With
// auto-delete on, the document no longer exists when this returns.
void CDocument::OnCloseDocument() {
  BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // not deleted while its views go
  while (!m_viewList.empty()) {
    CView* v = m_viewList.front();
    size_t before = m_viewList.size();
    CFrameWnd* frame = v->GetParentFrame();
    if (frame) {
      PreCloseFrame(frame);
      frame->DestroyWindow();  // destroys the view as well
    } else if (v->m_hWnd) {
      v->DestroyWindow();
    }
    // If destroying the window did not take the view off the list, it is removed by hand;
    // otherwise the loop would meet the same front view forever.
    if (m_viewList.size() == before && !m_viewList.empty() && m_viewList.front() == v) RemoveView(v);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
  // The save question waits for the last frame: with two frames on the document, closing the first
  // returns TRUE without asking.
  for (CView* v : m_viewList)
    if (CFrameWnd* f = v->GetParentFrame(); f && f != pFrame) return TRUE;  // another frame stays
  return SaveModified();
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : file_name_of(m_strPathName);
  if (name.IsEmpty()) name = "Untitled";
  CString prompt;
  prompt.Format(kAskToSaveFormat, name.GetString());
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    // A save that fails, or is cancelled in the file dialog, also gives FALSE, so the caller stops
    // instead of dropping the changes.
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

BOOL CDocument::DoFileSave() {
  bool readOnly = false;
  pfs::FileStatus st;
  // If the status cannot be read, as for a deleted file, readOnly stays false and the save goes to
  // the stored path again. A read-only file leads to the name prompt instead.
  if (!m_strPathName.IsEmpty() && pfs::GetFileStatus(m_strPathName.str(), st)) readOnly = st.readOnly;
  if (m_strPathName.IsEmpty() || readOnly) return DoSave(nullptr);
  return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName;
  if (newName.IsEmpty()) {
    CDocTemplate* t = GetDocTemplate();
    newName = m_strPathName;
    if (bReplace && newName.IsEmpty()) {
      newName = m_strTitle;
      newName.Remove('*');  // a title may carry a changed mark
      CString ext;
      // Only the first extension is added, and only to a title without a dot: "Report*" with
      // filterExt ".txt;.log" is offered as "Report.txt".
      if (t && t->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty() && newName.Find('.') < 0) {
        int semi = ext.Find(';');
        if (semi >= 0) ext = ext.Left(semi);
        newName += ext;
      }
    }
    CWinApp* app = AfxGetApp();
    if (!app || !app->DoPromptFileName(newName, 0, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, FALSE,
                                       t))
      return FALSE;
  }
  // A failed save leaves whatever was on disk before: the name chosen may be an existing file.
  if (!OnSaveDocument(newName)) return FALSE;
  // The path changes only after a successful save. With bReplace FALSE the file is written but the
  // document keeps its own path and title.
  if (bReplace) SetPathName(newName);
  return TRUE;
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The document's own handlers win; its template is asked only about what they leave.
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- CDocTemplate ------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {
  // During construction this virtual call reaches CDocTemplate's own version, not an override in a
  // derived class.
  LoadTemplate();
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
  if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

// Skips one newline per index, then takes the text up to the next newline or the end. For
// "App\nDoc\n\nText" docName gives "Doc", fileNewName gives an empty string with TRUE, and
// filterExt gives FALSE because the fields run out.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString.Empty();
  const std::string& s = m_strDocStrings.str();
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t nl = s.find('\n', start);
    if (nl == std::string::npos) return FALSE;
    start = nl + 1;
  }
  size_t end = s.find('\n', start);
  rString = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  auto* doc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
  if (!doc) {
    std::fprintf(stderr, "document class %s cannot be created\n", m_pDocClass->m_lpszClassName);
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  // The context lives on this stack frame and reaches the frame's OnCreate as the creation
  // parameter, so it may be used only while the window is being created.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (!m_pFrameClass) return nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
  if (!frame) {
    std::fprintf(stderr, "frame class %s cannot be created\n", m_pFrameClass->m_lpszClassName);
    return nullptr;
  }
  // A frame that fails deletes itself (PostNcDestroy) or is deleted here when it never got a window.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified() {
  for (POSITION p = GetFirstDocPosition(); p;) {
    CDocument* d = GetNextDoc(p);
    // The first refusal stops the walk; documents already saved stay saved.
    if (d && !d->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Closing a document can delete it and take it off the template, so the pointers are gathered
  // before the first one closes.
  std::vector<CDocument*> docs;
  for (POSITION p = GetFirstDocPosition(); p;)
    if (CDocument* d = GetNextDoc(p)) docs.push_back(d);
  for (CDocument* d : docs) d->OnCloseDocument();
}

// ---- CSingleDocTemplate ---------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) {
    // The template does not delete its document; it only cuts the link, so that the document's
    // destructor does not call a template that is gone.
    m_pOnlyDoc->m_pDocTemplate = nullptr;
    m_pOnlyDoc = nullptr;
  }
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? pos_of(0) : nullptr; }

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* d = rPos ? m_pOnlyDoc : nullptr;
  rPos = nullptr;
  return d;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, docName) || title.IsEmpty()) title = "Untitled";
  pDocument->SetTitle(title);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (doc) {
    // Nothing has changed yet, so a Cancel here leaves the current document as it was.
    if (!doc->SaveModified()) return nullptr;
    POSITION p = doc->GetFirstViewPosition();
    if (CView* v = p ? doc->GetNextView(p) : nullptr) frame = v->GetParentFrame();
  } else {
    doc = CreateNewDocument();
    if (!doc) return nullptr;
    created = true;
  }
  if (!frame) {
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;  // a failing frame must not take the document with it
    frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
      // Deleting the document also clears m_pOnlyDoc, through its destructor and RemoveDocument.
      if (created) delete doc;
      return nullptr;
    }
    // This also covers an old document that had no frame: from here a failure destroys the new
    // frame.
    created = true;
  }
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      // The document is not deleted here; with auto-delete on, it closes itself once its last view
      // is removed.
      if (created) frame->DestroyWindow();
      return nullptr;
    }
  } else {
    BOOL wasModified = doc->IsModified();
    // The flag is cleared first so that, after a failed open, a set flag shows that the load had
    // already touched the content. That half-loaded content is then replaced by an empty new
    // document.
    doc->SetModifiedFlag(FALSE);
    if (!doc->OnOpenDocument(lpszPathName)) {
      if (created) {
        frame->DestroyWindow();
      } else if (!doc->IsModified()) {
        doc->SetModifiedFlag(wasModified);  // the old content is still there
      } else {
        SetDefaultTitle(doc);
        doc->OnNewDocument();
      }
      return nullptr;
    }
    doc->SetPathName(lpszPathName);
  }
  CWinThread* thread = AfxGetThread();
  // Set only after loading has succeeded, so a failed open does not leave the thread pointing at a
  // destroyed frame.
  if (created && thread && !thread->m_pMainWnd) thread->m_pMainWnd = frame;
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}
