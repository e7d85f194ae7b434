// C_ResInfoRepository: every statistics list of one project and their shared source-file index.
#pragma once

#include <memory>

#include "project/prj_stat_info_lists.h"

class C_ResInfoRepository {
 public:
  C_ResInfoRepository()
      : m_pSrcFiles(std::make_unique<C_PrjStatSrcFileInfoList>()),
        m_resList(m_pSrcFiles.get(), "Resource Info"),
        m_audioEquList(m_pSrcFiles.get(), "Audio Equation Info"),
        m_labelCallList(m_pSrcFiles.get()),
        m_sectionList(m_pSrcFiles.get()),
        m_ramAllocateList(m_pSrcFiles.get()),
        m_extResList(m_pSrcFiles.get(), "Ext Storage Resource Info"),
        m_extAudioEquList(m_pSrcFiles.get(), "Ext Storage Audio Equation Info") {}
  // The index goes first; records never touch it while they die.
  virtual ~C_ResInfoRepository() { m_pSrcFiles.reset(); }
  C_ResInfoRepository(const C_ResInfoRepository&) = delete;
  C_ResInfoRepository& operator=(const C_ResInfoRepository&) = delete;

 private:
  // Built before the lists that point at it (declared first), destroyed first by the destructor.
  std::unique_ptr<C_PrjStatSrcFileInfoList> m_pSrcFiles;

 public:
  C_PrjStatResInfoList m_resList;
  C_PrjStatAudioEquInfoList m_audioEquList;
  C_PrjStatLabelCallInfoList m_labelCallList;
  C_PrjStatSectionInfoList m_sectionList;
  C_PrjStatRamAllocateInfoList m_ramAllocateList;
  C_PrjStatResInfoList m_extResList;
  C_PrjStatAudioEquInfoList m_extAudioEquList;

  C_PrjStatSrcFileInfoList* SrcFiles() { return m_pSrcFiles.get(); }
};
