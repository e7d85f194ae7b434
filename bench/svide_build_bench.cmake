add_bench(svide_build_bench SOURCES svide_build_bench.cpp DEPENDS svresmgr_model platform_fs)
if(TARGET svide_build_bench)
  target_compile_definitions(svide_build_bench PRIVATE TOOLSET_BIN_DIR="${TOOLSET_BIN_DIR}")
  # The shell and every module its build loads, as far as the tree has them.
  foreach(module SvIDE svide_make_sample SvIDEWrap Harvel Ostrel Gantrel Forvin Build720 TFWizard720 GenRamVar720
                 pack MaskOptionK720 Partlore SvResMgrDll K720Asm K720Link Tunewright Korvath CSnd722x T744x CIns744x
                 Melvask Sonwick KSSndEquParser K744AudEquParser Quorvel Stamvel LumetraUtil VIda720 silence_template)
    if(TARGET ${module})
      add_dependencies(svide_build_bench ${module})
    endif()
  endforeach()
endif()
