; The game as a DOS program that reads one key through the BIOS, as a game
; reading its bindings does: C:\READY.TXT once it waits, then the key's
; scan code in decimal in C:\KEY.TXT ("SCAN=none" after 20 s without one).
%include "mz.inc"
%include "dos.inc"
start:  BEGIN
        mov dx, ready
        call create
        mov si, waiting
        call puts
        call close
        call pacestart
.wait:  mov ah, 1                   ; a key waiting?
        int 0x16
        jnz .key
        call pace
        cmp al, 2
        jne .wait
        mov si, none
        jmp .out
.key:   xor ah, ah                  ; take it
        int 0x16
        mov al, ah                  ; the scan code, in three digits at most
        xor ah, ah
        mov di, digits + 3
        mov bl, 10
.digit: div bl
        add ah, '0'
        dec di
        mov [di], ah
        xor ah, ah
        test al, al
        jnz .digit
        mov si, di
.out:   push si
        mov dx, output
        call create
        mov si, label
        call puts
        pop si
        call puts
        call crlf
        call close
        jmp exit

ready:  db 'C:\READY.TXT', 0
waiting: db 'WAITING', 13, 10, 0
output: db 'C:\KEY.TXT', 0
label:  db 'SCAN=', 0
none:   db 'none', 0
digits: db '000', 0
        MZ_END
