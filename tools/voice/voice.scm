; The game's voice: Debian's festival with the CMU SLT HTS voice (a clear,
; friendly woman's voice), spoken a little slower and a half-tone lower than
; its default, which makes it calmer and warmer for small children.
(voice_cmu_us_slt_arctic_hts)
(set! hts_engine_params (append hts_engine_params (list '("-r" 0.82) '("-fm" -0.5))))
