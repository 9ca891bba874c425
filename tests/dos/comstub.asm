; The serial and modem driver as a DOS program: on the COM port its "-comN"
; names, it sends its own command tail as a line, again and again, until it
; has the other side's line and has sent its own a few times more; then it
; writes what it received to C:\LINK.TXT (or that nothing came within 20 s).
; With "-dial NUMBER" it first has the modem dial, with "-answer" it waits
; for the modem's RING and answers; either way until the modem's CONNECT.
%include "mz.inc"
%include "dos.inc"

start:  BEGIN
        call taketail
        call findport
        call uartinit
        call modem
        call pacestart
.loop:  call receive
        call pace
        cmp al, 1
        ja .done
        jb .loop
        call sendline
        call enough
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

; The modem's call, when the tail asks for one.
modem:
        push cs
        pop es
        mov si, dial_opt
        mov bx, dial_len
        call intail
        jc .answer
        mov si, atdt
        call sendtext
.digit: mov ax, di                  ; the number: up to a blank or the end
        sub ax, txbuf
        cmp ax, [txlen]
        jae .dial
        mov al, [di]
        cmp al, ' '
        je .dial
        push di
        call sendchar
        pop di
        inc di
        jmp .digit
.dial:  mov al, 13
        call sendchar
        jmp .connect
.answer:
        mov si, answer_opt
        mov bx, answer_len
        call intail
        jc .out                     ; neither: a cable
        mov si, ring
        call await
        mov si, ata
        call sendtext
.connect:
        mov si, connect
        call await
.out:   ret

; SI, BX: a text and its length.  DI: just past it in the tail, carry
; clear; carry set when the tail lacks it.
intail:
        mov di, txbuf
        mov dx, [txlen]
.at:    cmp dx, bx
        jb .no
        push si
        push di
        mov cx, bx
        repe cmpsb
        pop di
        pop si
        je .yes
        inc di
        dec dx
        jmp .at
.yes:   add di, bx
        clc
        ret
.no:    stc
        ret

; SI: a text ending in 0 that the port is to bring; given up after PATIENCE.
await:
        call ticks
        mov [began], ax
        mov bx, si
.next:  cmp byte [si], 0
        je .done
.poll:  call ticks
        sub ax, [began]
        cmp ax, PATIENCE
        jae .done
        mov dx, [base]
        add dx, 5
        in al, dx
        test al, 1
        jz .poll
        mov dx, [base]
        in al, dx
        cmp al, [si]
        je .match
        mov si, bx                  ; start again, this one perhaps the first
        cmp al, [si]
        jne .poll
.match: inc si
        jmp .next
.done:  ret

; SI: a text ending in 0, sent.
sendtext:
        lodsb
        or al, al
        jz .end
        push si
        call sendchar
        pop si
        jmp sendtext
.end:   ret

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
inline:   db 0
rxlen:    dw 0
linelen:  dw 0
txlen:    dw 0
dial_opt: db '-dial '
dial_len equ $ - dial_opt
answer_opt: db '-answer'
answer_len equ $ - answer_opt
atdt:     db 'ATDT', 0
ata:      db 'ATA', 13, 0
ring:     db 'RING', 0
connect:  db 'CONNECT', 0
output:   db 'C:\LINK.TXT', 0
got_label: db 'GOT=[', 0
got_end:  db ']', 13, 10, 0
nothing:  db 'nothing]', 13, 10, 0
line:     times 128 db 0
txbuf:    times 128 db 0
        MZ_END
