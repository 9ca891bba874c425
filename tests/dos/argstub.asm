; The game as a DOS program: a stamp at its first instruction, then its
; command tail, BLASTER, ULTRASND, the drive it runs from and the screen it
; found (the first row that is not blank, or "clear") in C:\STUB.TXT.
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
        call putscreen
        call close
        jmp exit

; The text page as the program found it.
putscreen:
        mov si, screen
        call puts
        push es
        mov ax, 0xB800
        mov es, ax
        xor bx, bx
.look:  mov al, [es:bx]
        cmp al, ' '
        je .blank
        test al, al
        jnz .row
.blank: add bx, 2
        cmp bx, 4000
        jb .look
        pop es
        mov si, clear
        call puts
        jmp crlf
.row:   mov ax, bx                  ; back to the row's first cell
        xor dx, dx
        mov cx, 160
        div cx
        mul cx
        mov bx, ax
        mov di, rowtext
        mov cx, 80
.copy:  mov al, [es:bx]
        mov [di], al
        add bx, 2
        inc di
        loop .copy
        pop es
        mov si, rowtext
        call puts
        jmp crlf

stamp:      db 'C:\STAMP.TXT', 0
output:     db 'C:\STUB.TXT', 0
tail_label: db 'TAIL=[', 0
tail_end:   db ']', 13, 10, 0
blaster:    db 'BLASTER=', 0
ultrasnd:   db 'ULTRASND=', 0
drive:      db 'DRIVE='
drive_letter: db '?', 0
screen:     db 'SCREEN=', 0
clear:      db 'clear', 0
rowtext:    times 80 db ' '
            db 0
        MZ_END
