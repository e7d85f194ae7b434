// Views: CView (a document's window inside a frame) and CFormView (a view made from a dialog template).
#pragma once

#include <memory>

#include "platform/fw/document.h"

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView() = default;
  ~CView() override;  // leaves its document's view list

  CDocument* GetDocument() const { return m_pDocument; }
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // First update after the frame is made: calls OnUpdate(nullptr, 0, nullptr).
  virtual void OnInitialUpdate();
  // A change of the document (lHint and pHint are the caller's); the default repaints.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnDraw(CDC* pDC);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

  // Own map first, then the document's.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnPaint() override;
  void PostNcDestroy() override;  // views made by a template delete themselves

  CDocument* m_pDocument = nullptr;
};

class CFormView : public CView {
  DECLARE_DYNAMIC(CFormView)
 public:
  explicit CFormView(UINT nIDTemplate);
  ~CFormView() override;

  // Makes the form from its template as a child of the parent (the template's styles, made a child).
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;
  // Moves the controls' data in (DoDataExchange) and updates.
  void OnInitialUpdate() override;
  // Resizes the parent frame so that the form's template size fits its client area.
  void ResizeParentToFit(BOOL bShrinkOnly = TRUE);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  virtual BOOL OnInitDialog() { return TRUE; }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnPaint() override { Default(); }
  // The template's size in pixels.
  CSize GetTotalSize() const { return m_totalSize; }

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate = 0;

 protected:
  std::unique_ptr<ui::DialogTemplate> m_childTemplate;
  CSize m_totalSize;
};
