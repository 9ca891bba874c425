; The serial driver as a DOS program: on the COM port its "-comN" names, it
; sends its own command tail as a line, again and again, until it has the
; other side's line and has sent its own a few times more; then it writes
; what it received to C:\LINK.TXT (or that nothing came within 20 s).
%include "mz.inc"
%include "dos.inc"

RESENDS equ 4               ; lines sent after the other side's came
EVERY   equ 9               ; ticks between lines (half a second)
PATIENCE equ 364            ; ticks before giving up (20 s)

start:  BEGIN
        call taketail
        call findport
        call uartinit
        call ticks
        mov [began], ax
        mov [lastsent], ax
        sub word [lastsent], EVERY  ; the first line at once
.loop:  call receive
        call ticks
        mov bx, ax
        sub bx, [began]
        cmp bx, PATIENCE
        jae .done
        mov bx, ax
        sub bx, [lastsent]
        cmp bx, EVERY
        jb .loop
        mov [lastsent], ax
        call sendline
        cmp byte [got], 0
        je .loop
        dec byte [resends]
        jnz .loop
.done:  mov dx, output
        call create
        mov si, got_label
        call puts
        cmp byte [got], 0
        je .none
        mov dx, line
        mov cx, [linelen]
        call write
        mov si, got_end
        call puts
        jmp .close
.none:  mov si, nothing
        call puts
.close: call close
        jmp exit

; The tail into txbuf, so that DS serves for both.
taketail:
        push ds
        mov ds, [cs:psp]
        mov si, 0x81
        mov cl, [0x80]
        xor ch, ch
        push cs
        pop es
        mov di, txbuf
        mov [es:txlen], cx
        rep movsb
        pop ds
        ret

; "-com" and a digit 1 to 4 in the tail: that port's base, else COM1's.
findport:
        mov si, txbuf
        mov cx, [txlen]
.scan:  cmp cx, 5
        jb .found
        cmp word [si], '-c'
        jne .next
        cmp word [si + 2], 'om'
        jne .next
        mov al, [si + 4]
        sub al, '1'
        cmp al, 3
        ja .next
        xor ah, ah
        mov bx, ax
        shl bx, 1
        mov ax, [bases + bx]
        mov [base], ax
        ret
.next:  inc si
        dec cx
        jmp .scan
.found: ret

; 9600 baud, 8 bits, no parity, one stop bit; DTR, RTS and OUT2 on; no
; interrupts, no FIFO: the loop polls.
uartinit:
        mov dx, [base]
        add dx, 3
        mov al, 0x80
        out dx, al                  ; the divisor latch
        mov dx, [base]
        mov al, 12
        out dx, al
        inc dx
        xor al, al
        out dx, al
        add dx, 2
        mov al, 3
        out dx, al                  ; 8N1
        mov dx, [base]
        inc dx
        xor al, al
        out dx, al                  ; no interrupts
        inc dx
        out dx, al                  ; no FIFO
        add dx, 2
        mov al, 0x0B
        out dx, al
        ret

; A character waiting is taken: '@' begins a line, CR ends it.  The first
; whole line is kept.
receive:
        mov dx, [base]
        add dx, 5
        in al, dx
        test al, 1
        jz .out
        mov dx, [base]
        in al, dx
        cmp byte [got], 0
        jne .out
        cmp al, '@'
        jne .notstart
        mov word [rxlen], 0
        mov byte [inline], 1
        ret
.notstart:
        cmp byte [inline], 0
        je .out
        cmp al, 13
        jne .store
        mov byte [got], 1
        mov ax, [rxlen]
        mov [linelen], ax
        ret
.store: mov bx, [rxlen]
        cmp bx, 127
        jae .out
        mov [line + bx], al
        inc word [rxlen]
.out:   ret

; Our line: '@', the tail, CR; each character once the transmitter is free,
; taking what arrives meanwhile.
sendline:
        mov al, '@'
        call sendchar
        mov si, txbuf
        mov cx, [txlen]
.next:  jcxz .end
        lodsb
        push cx
        push si
        call sendchar
        pop si
        pop cx
        dec cx
        jmp .next
.end:   mov al, 13
        ; fall through

sendchar:
        push ax
.wait:  call receive
        mov dx, [base]
        add dx, 5
        in al, dx
        test al, 0x20
        jz .wait
        pop ax
        mov dx, [base]
        out dx, al
        ret

bases:    dw 0x3F8, 0x2F8, 0x3E8, 0x2E8
base:     dw 0x3F8
began:    dw 0
lastsent: dw 0
resends:  db RESENDS
got:      db 0
inline:   db 0
rxlen:    dw 0
linelen:  dw 0
txlen:    dw 0
output:   db 'C:\LINK.TXT', 0
got_label: db 'GOT=[', 0
got_end:  db ']', 13, 10, 0
nothing:  db 'nothing]', 13, 10, 0
line:     times 128 db 0
txbuf:    times 128 db 0
        MZ_END
