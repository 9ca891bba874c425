; The game as a DOS program: a stamp at its first instruction, then its
; command tail, BLASTER, ULTRASND and the drive it runs from in C:\STUB.TXT.
%include "mz.inc"
%include "dos.inc"
start:  BEGIN
        mov dx, stamp
        call create
        call close
        mov dx, output
        call create
        mov si, tail_label
        call puts
        call puttail
        mov si, tail_end
        call puts
        mov si, blaster
        call putvar
        mov si, ultrasnd
        call putvar
        mov ah, 0x19
        int 0x21
        add al, 'A'
        mov [drive_letter], al
        mov si, drive
        call puts
        call crlf
        call close
        jmp exit

stamp:      db 'C:\STAMP.TXT', 0
output:     db 'C:\STUB.TXT', 0
tail_label: db 'TAIL=[', 0
tail_end:   db ']', 13, 10, 0
blaster:    db 'BLASTER=', 0
ultrasnd:   db 'ULTRASND=', 0
drive:      db 'DRIVE='
drive_letter: db '?', 0
        MZ_END
