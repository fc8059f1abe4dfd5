; The game's voice: Debian's festival with the CMU SLT HTS voice (a clear,
; friendly woman's voice), spoken at 0.82 of its own speed, calmer for small
; children. (This festival's HTS engine takes the speed, "-r", but not a pitch
; shift: the warmth comes from make_voices.sh's gentle equaliser.)
(voice_cmu_us_slt_arctic_hts)
(set! hts_engine_params (append hts_engine_params (list '("-r" 0.82))))
