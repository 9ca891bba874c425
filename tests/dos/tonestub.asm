; The game's sound as a DOS program: it plays one tone on every card it
; finds, as a game finds them, each at a pitch of its own, all at once for
; about a second and a quarter, and says in C:\TONE.TXT what it played.
;   Sound Blaster (BLASTER's A, I and D): a DSP reset, then an 8-bit
;     single-cycle DMA block of a square wave, 625 Hz, whose end the card
;     tells on its interrupt (said as "SB: IRQ came" or "SB: no IRQ"); then,
;     where BLASTER has an H (a Sound Blaster 16), a 16-bit block on that
;     DMA channel, 714 Hz, its end told the same way ("SB16: ...");
;   MPU-401 at 330 (when it answers a reset): a General MIDI note, A 440 Hz
;     on an ocarina at full volume, as UART MIDI;
;   UltraSound (ULTRASND's port): a square wave in its memory, looped by
;     voice 0, 1378 Hz;
;   FM chip at 388 (when its timers answer): a sine on channel 0, 1000 Hz;
;   PC speaker: PIT channel 2, 1999 Hz (whether it is heard is up to the
;     machine).
%include "mz.inc"
%include "dos.inc"

SB_RATE    equ 20000            ; samples a second: time constant 206
SB_HALF    equ 16               ; samples a half wave: 625 Hz
SB_LEN     equ 12000            ; 0.6 s (bytes: 0.6 s of 16-bit too)
SB16_RATE  equ 10000            ; 16-bit samples a second
SB16_HALF  equ 7                ; samples a half wave: 714 Hz
GUS_PERIOD equ 32               ; samples a wave at 44100 a second: 1378 Hz
OPL_FNUM   equ 659              ; block 5: 659 * 49716 / 2^15 = 999.9 Hz
PIT_DIV    equ 597              ; 1193182 / 597 = 1998.6 Hz
MIDI_NOTE  equ 69               ; A: 440 Hz
MIDI_OCARINA equ 79             ; General MIDI's program 80
PLAY_TICKS equ 24               ; 1.3 s: the two blocks one after the other

start:  BEGIN
        push ds
        pop es
        mov dx, output
        call create
        mov si, blaster
        call putvar
        mov si, ultrasnd
        call putvar
        call sb
        call gus
        call opl
        call speaker
        call midi
        call ticks
        mov bx, ax
.wait:  call sb16
        call ticks
        sub ax, bx
        cmp ax, PLAY_TICKS
        jb .wait
        call quiet
        call irqsay
        call close
        jmp exit

; SI: a line ending in 0, to the file with its line end.
say:    call puts
        jmp crlf

; ---- the settings in the environment -----------------------------------

; SI: "NAME="; AL: a letter; BX: a base.  AX: the number after the letter's
; first occurrence in the variable's value, -1 when either is missing.
setting:
        push es
        push ax
        call findenv
        pop ax
        jc .none
.find:  mov ah, [es:di]
        or ah, ah
        jz .none
        inc di
        cmp ah, al
        jne .find
        call number
        pop es
        ret
.none:  mov ax, -1
        pop es
        ret

; ES:DI: digits in base BX.  AX: their number.
number: xor ax, ax
        xor ch, ch
.digit: mov cl, [es:di]
        cmp cl, '0'
        jb .end
        cmp cl, '9'
        jbe .dec
        or cl, 0x20
        cmp cl, 'a'
        jb .end
        sub cl, 'a' - 10 - '0'
.dec:   sub cl, '0'
        cmp cl, bl
        jae .end
        mul bx
        add ax, cx
        inc di
        jmp .digit
.end:   ret

; ---- Sound Blaster -----------------------------------------------------

sb:     mov si, blaster
        mov al, 'A'
        mov bx, 16
        call setting
        mov [sbport], ax
        cmp ax, -1
        je .out
        mov si, blaster
        mov al, 'D'
        mov bx, 10
        call setting
        mov [sbdma], ax
        cmp ax, 3
        ja .wide
        mov si, blaster
        mov al, 'H'
        mov bx, 10
        call setting
        mov [sbhdma], ax
        call dspreset
        jc .nodsp
        mov si, blaster
        mov al, 'I'
        mov bx, 10
        call setting
        call irqhook
        call sbfill
        call dmaprogram
        mov al, 0xD1                ; the speaker on
        call dspwrite
        mov al, 0x40                ; the rate
        call dspwrite
        mov al, 256 - 1000000 / SB_RATE
        call dspwrite
        mov al, 0x14                ; one block, 8-bit
        call dspwrite
        mov al, (SB_LEN - 1) & 0xFF
        call dspwrite
        mov al, (SB_LEN - 1) >> 8
        call dspwrite
        mov byte [sbon], 1
        mov si, sb_played
        jmp say
.nodsp: mov si, sb_nodsp
        jmp say
.wide:  mov si, sb_wide
        jmp say
.out:   ret

; CF set when no DSP answers the reset at the port.
dspreset:
        mov dx, [sbport]
        add dx, 6
        mov al, 1
        out dx, al
        in al, dx
        in al, dx
        in al, dx
        xor al, al
        out dx, al
        add dx, 8                   ; data available
        mov cx, 0xFFFF
.wait:  in al, dx
        test al, 0x80
        jnz .read
        loop .wait
        stc
        ret
.read:  sub dx, 4
        in al, dx
        cmp al, 0xAA
        je .ok
        stc
        ret
.ok:    clc
        ret

; AL: a byte for the DSP, once it takes one.
dspwrite:
        push ax
        mov dx, [sbport]
        add dx, 0xC
.busy:  in al, dx
        test al, 0x80
        jnz .busy
        pop ax
        out dx, al
        ret

; The block in whichever half of sbbuf does not cross a 64 KiB DMA page:
; its address in sbphys; then the square wave in it.
sbfill: xor eax, eax
        mov ax, ds
        shl eax, 4
        add eax, sbbuf
        mov di, sbbuf
        cmp ax, 0x10000 - SB_LEN
        jbe .fits
        add eax, SB_LEN
        add di, SB_LEN
.fits:  mov [sbphys], eax
        mov [sbbufat], di
        mov cx, SB_LEN / SB_HALF
        mov al, 0xC0
.half:  push cx
        mov cx, SB_HALF
        rep stosb
        pop cx
        xor al, 0x80                ; 0xC0, 0x40, 0xC0, ...
        loop .half
        ret

; The DMA channel of BLASTER's D reads the block to the card, once.
dmaprogram:
        mov bx, [sbdma]
        mov al, bl
        or al, 4
        out 0x0A, al                ; masked
        out 0x0C, al                ; the flip-flop cleared
        mov al, bl
        or al, 0x48                 ; single, to the card
        out 0x0B, al
        mov dx, bx
        shl dx, 1                   ; the address port
        mov eax, [sbphys]
        out dx, al
        mov al, ah
        out dx, al
        inc dx                      ; the count port
        mov ax, SB_LEN - 1
        out dx, al
        mov al, ah
        out dx, al
        mov dl, [pages + bx]
        mov eax, [sbphys]
        shr eax, 16
        out dx, al
        mov al, bl
        out 0x0A, al                ; unmasked
        ret

; Once the 8-bit block has ended, where BLASTER names a 16-bit channel
; (5 to 7): the 16-bit block, in the same bytes, once.
sb16:   cmp byte [sb16on], 0
        jne .out
        cmp byte [irqcame], 0
        je .out
        mov ax, [sbhdma]
        sub ax, 5
        cmp ax, 2
        ja .out
        mov byte [sb16on], 1
        push bx
        push ds
        pop es
        mov di, [sbbufat]
        mov cx, SB_LEN / 2 / SB16_HALF
        mov ax, 0x2000
.half:  push cx
        mov cx, SB16_HALF
        rep stosw
        pop cx
        neg ax                      ; +8192, -8192, ... (signed)
        loop .half
        call dma16program
        mov al, 0x41                ; the output rate, in Hz
        call dspwrite
        mov al, SB16_RATE >> 8
        call dspwrite
        mov al, SB16_RATE & 0xFF
        call dspwrite
        mov al, 0xB0                ; one block, 16-bit
        call dspwrite
        mov al, 0x10                ; mono, signed
        call dspwrite
        mov al, (SB_LEN / 2 - 1) & 0xFF
        call dspwrite
        mov al, (SB_LEN / 2 - 1) >> 8
        call dspwrite
        mov si, sb16_played
        call say
        pop bx
.out:   ret

; The 16-bit DMA channel of BLASTER's H reads the block to the card, once
; (in words: its address halved, its page's low bit unused).
dma16program:
        mov bx, [sbhdma]
        and bx, 3
        mov al, bl
        or al, 4
        out 0xD4, al                ; masked
        out 0xD8, al                ; the flip-flop cleared
        mov al, bl
        or al, 0x48                 ; single, to the card
        out 0xD6, al
        mov dx, bx
        shl dx, 2
        add dx, 0xC0                ; the address port
        mov eax, [sbphys]
        shr eax, 1
        out dx, al
        mov al, ah
        out dx, al
        add dx, 2                   ; the count port
        mov ax, SB_LEN / 2 - 1
        out dx, al
        mov al, ah
        out dx, al
        mov dl, [pages16 + bx]
        xor dh, dh
        mov eax, [sbphys]
        shr eax, 16
        out dx, al
        mov al, bl
        out 0xD4, al                ; unmasked
        ret

; AX: the card's IRQ.  Its handler takes the line's vector (IRQ 2's is
; 0x0A, where an AT's BIOS also passes on the cascaded IRQ 9) and the line
; is unmasked.
irqhook:
        cmp ax, 15
        ja .out
        mov [sbirq], al
        mov bl, al
        add al, 8
        cmp bl, 8
        jb .vector
        add al, 0x70 - 16
.vector:
        mov [sbvector], al
        mov ah, 0x35
        int 0x21
        mov [oldirq], bx
        mov [oldirq + 2], es
        push ds
        pop es
        mov dx, sbisr
        mov al, [sbvector]
        mov ah, 0x25
        int 0x21
        mov cl, [sbirq]
        and cl, 7
        mov ah, 1
        shl ah, cl                  ; the line's bit on its controller
        cmp byte [sbirq], 8
        jb .master
        not ah
        in al, 0xA1
        and al, ah
        out 0xA1, al
        mov ah, 0xFB                ; and the cascade
        jmp .unmask
.master:
        not ah
.unmask:
        in al, 0x21
        and al, ah
        out 0x21, al
        mov byte [hooked], 1
.out:   ret

; The end of a block: the card acknowledged, the controllers told.
sbisr:  push ax
        push dx
        mov dx, [cs:sbport]
        add dx, 0xE
        in al, dx
        inc dx                      ; a 16-bit block's end
        in al, dx
        cmp byte [cs:sb16on], 0
        je .first
        mov byte [cs:irq16came], 1
        jmp .told
.first: mov byte [cs:irqcame], 1
.told:
        mov al, 0x20
        cmp byte [cs:sbirq], 8
        jb .eoi
        out 0xA0, al
.eoi:   out 0x20, al
        pop dx
        pop ax
        iret

; Whether the interrupt came, and the vector given back.
irqsay: cmp byte [hooked], 0
        je .out
        push ds
        lds dx, [oldirq]
        mov al, [cs:sbvector]
        mov ah, 0x25
        int 0x21
        pop ds
        mov si, irq_none
        cmp byte [irqcame], 0
        je .say
        mov si, irq_came
.say:   call say
        cmp byte [sb16on], 0
        je .out
        mov si, irq16_none
        cmp byte [irq16came], 0
        je .say16
        mov si, irq16_came
.say16: jmp say
.out:   ret

; ---- UltraSound --------------------------------------------------------

gus:    call gusport
        cmp ax, -1
        je .out
        mov ax, 0x4C00              ; reset
        call gus8
        call guswait
        mov ax, 0x4C01              ; running
        call gus8
        call guswait
        xor di, di                  ; the wave into its memory at 0
.poke:  mov al, 0x43
        mov bx, di
        call gus16
        mov ax, 0x4400
        call gus8
        mov dx, [gusbase]
        add dx, 0x107
        mov al, 0x40                ; +64, then -64 (signed)
        cmp di, GUS_PERIOD / 2
        jb .byte
        mov al, 0xC0
.byte:  out dx, al
        inc di
        cmp di, GUS_PERIOD
        jb .poke
        mov ax, 0x0ECD              ; 14 voices: 44100 a second
        call gus8
        mov ax, 0x4C03              ; running, the DAC on
        call gus8
        mov dx, [gusbase]
        add dx, 0x102
        xor al, al                  ; voice 0
        out dx, al
        mov ax, 0x0003              ; stopped while it is set
        call gus8
        mov al, 0x01                ; one sample a sample
        mov bx, 1024
        call gus16
        mov si, voiceregs
.regs:  lodsb
        cmp al, 0xFF
        je .go
        mov bx, [si]
        add si, 2
        call gus16
        jmp .regs
.go:    mov ax, 0x0C07              ; in the middle
        call gus8
        mov ax, 0x0D03              ; no volume ramp
        call gus8
        mov ax, 0x0008              ; playing, looped, 8-bit
        call gus8
        mov byte [guson], 1
        mov si, gus_played
        jmp say
.out:   ret

; The voice's addresses (start 0, end GUS_PERIOD, now 0) and volume.
voiceregs:
        db 0x02
        dw 0
        db 0x03
        dw 0
        db 0x04
        dw GUS_PERIOD >> 7
        db 0x05
        dw (GUS_PERIOD & 0x7F) << 9
        db 0x0A
        dw 0
        db 0x0B
        dw 0
        db 0x09
        dw 0xF000
        db 0xFF

; AX and gusbase: ULTRASND's port, which comes first; -1 when the variable
; is not set.
gusport:
        mov si, ultrasnd
        push es
        call findenv
        mov ax, -1
        jc .none
        mov bx, 16
        call number
.none:  pop es
        mov [gusbase], ax
        ret

; AH: a register, AL: its byte.
gus8:   mov dx, [gusbase]
        add dx, 0x103
        xchg al, ah
        out dx, al
        add dx, 2
        mov al, ah
        out dx, al
        ret

; AL: a register, BX: its word.
gus16:  mov dx, [gusbase]
        add dx, 0x103
        out dx, al
        inc dx
        mov ax, bx
        out dx, ax
        ret

guswait:
        mov dx, [gusbase]
        add dx, 0x102
        mov cx, 16
.read:  in al, dx
        loop .read
        ret

; ---- FM chip -----------------------------------------------------------

opl:    mov ax, 0x0460              ; the timers masked and reset
        call oplw
        mov ax, 0x0480
        call oplw
        mov dx, 0x388
        in al, dx
        mov bl, al
        mov ax, 0x02FF              ; timer 1 started
        call oplw
        mov ax, 0x0421
        call oplw
        call ticks                  ; a tick: long past its 80 us
        mov cx, ax
.tick:  call ticks
        cmp ax, cx
        je .tick
        mov dx, 0x388
        in al, dx
        mov bh, al
        mov ax, 0x0460
        call oplw
        mov ax, 0x0480
        call oplw
        and bx, 0xE0E0
        cmp bx, 0xC000              ; idle, then timer 1 run out
        jne .none
        mov si, oplregs
.regs:  lodsw
        cmp ax, 0xFFFF
        je .on
        call oplw
        jmp .regs
.on:    mov byte [oplon], 1
        mov si, opl_played
        jmp say
.none:  mov si, opl_none
        jmp say

; Channel 0: the modulator silent, so the carrier sounds a plain sine.
oplregs:
        dw 0x2021, 0x2321           ; sustained, multiple 1
        dw 0x403F, 0x4300           ; modulator off, carrier loudest
        dw 0x60F0, 0x63F0           ; fast attack, no decay
        dw 0x800F, 0x830F
        dw 0xE000, 0xE300           ; sine
        dw 0xC030                   ; both sides (OPL3), FM
        dw 0xA000 | (OPL_FNUM & 0xFF)
        dw 0xB020 | (5 << 2) | (OPL_FNUM >> 8) ; key on, block 5
        dw 0xFFFF

; AH: a register, AL: its byte, with the chip's waits.
oplw:   mov dx, 0x388
        xchg al, ah
        out dx, al
        mov cx, 6
.a:     in al, dx
        loop .a
        inc dx
        mov al, ah
        out dx, al
        dec dx
        mov cx, 35
.d:     in al, dx
        loop .d
        ret

; ---- PC speaker --------------------------------------------------------

speaker:
        mov al, 0xB6                ; channel 2, square wave
        out 0x43, al
        mov ax, PIT_DIV
        out 0x42, al
        mov al, ah
        out 0x42, al
        in al, 0x61
        or al, 3
        out 0x61, al
        mov si, speaker_played
        jmp say

; ---- MPU-401 -----------------------------------------------------------

midi:   mov al, 0xFF                ; reset
        call mpucmd
        jc .none
        mov al, 0x3F                ; UART mode
        call mpucmd
        jc .none
        mov si, midinote
        mov cx, midinote_end - midinote
.out:   lodsb
        call mpudata
        loop .out
        mov byte [midion], 1
        mov si, midi_played
        jmp say
.none:  mov si, midi_none
        jmp say

; AL: a command for the MPU-401 at 330.  CF set when it takes none or
; does not acknowledge it.
mpucmd: mov ah, al
        mov dx, 0x331
        call mpuready
        jc .out
        mov al, ah
        out dx, al
        mov cx, 0x4000
.ack:   in al, dx
        test al, 0x80               ; clear: a byte to read
        jz .read
        loop .ack
        stc
        ret
.read:  dec dx
        in al, dx
        cmp al, 0xFE
        je .out                     ; CF clear
        stc
.out:   ret

; AL: a byte of MIDI, once the MPU-401 takes one.
mpudata:
        push cx
        mov ah, al
        mov dx, 0x331
        call mpuready
        dec dx
        mov al, ah
        out dx, al
        pop cx
        ret

; CF set when the MPU-401 (DX: its status port) takes nothing in a while.
mpuready:
        mov cx, 0x4000
.wait:  in al, dx
        test al, 0x40               ; clear: it takes a byte
        jz .out
        loop .wait
        stc
.out:   ret

midinote:   db 0xC0, MIDI_OCARINA, 0xB0, 7, 127, 0x90, MIDI_NOTE, 0x7F
midinote_end:
midioff:    db 0x80, MIDI_NOTE, 0
midioff_end:

; ---- the end -----------------------------------------------------------

quiet:  in al, 0x61
        and al, 0xFC
        out 0x61, al
        cmp byte [midion], 0
        je .opl
        mov si, midioff
        mov cx, midioff_end - midioff
.off:   lodsb
        call mpudata
        loop .off
.opl:
        cmp byte [oplon], 0
        je .gus
        mov ax, 0xB000
        call oplw
.gus:   cmp byte [guson], 0
        je .sb
        mov ax, 0x0003
        call gus8
.sb:    cmp byte [sbon], 0
        je .done
        mov al, 0xD0                ; DMA halted
        call dspwrite
        mov al, 0xD5                ; 16-bit DMA halted
        call dspwrite
        mov al, 0xD3                ; the speaker off
        call dspwrite
.done:  ret

output:     db 'C:\TONE.TXT', 0
blaster:    db 'BLASTER=', 0
ultrasnd:   db 'ULTRASND=', 0
sb_played:  db 'SB: played', 0
sb_nodsp:   db 'SB: no DSP', 0
sb_wide:    db 'SB: D is no 8-bit DMA channel', 0
irq_came:   db 'SB: IRQ came', 0
irq_none:   db 'SB: no IRQ', 0
sb16_played: db 'SB16: played', 0
irq16_came: db 'SB16: IRQ came', 0
irq16_none: db 'SB16: no IRQ', 0
midi_played: db 'MIDI: played', 0
midi_none:  db 'MIDI: none', 0
gus_played: db 'GUS: played', 0
opl_played: db 'OPL: played', 0
opl_none:   db 'OPL: none', 0
speaker_played: db 'SPEAKER: played', 0
pages:      db 0x87, 0x83, 0x81, 0x82  ; the page registers of channels 0 to 3
pages16:    db 0x8F, 0x8B, 0x89, 0x8A  ; and of channels 4 to 7
sbhdma:     dw -1
sbbufat:    dw 0
sb16on:     db 0
irq16came:  db 0
midion:     db 0
sbport:     dw 0
sbdma:      dw 0
sbphys:     dd 0
gusbase:    dw -1
sbon:       db 0
sbirq:      db 0
sbvector:   db 0
hooked:     db 0
irqcame:    db 0
oldirq:     dd 0
guson:      db 0
oplon:      db 0
        align 16
sbbuf:
        MZ_END
