; The network driver as a DOS program: it asks whether an IPX driver is
; installed (INT 2Fh, AX=7A00h) and, when one is, broadcasts its command
; tail again and again until a packet of another machine's has come and it
; has sent its own a few times more.  C:\NET.TXT then holds the answer and
; what was received (or that nothing came within 20 s).
%include "mz.inc"
%include "dos.inc"

SOCKET  equ 0x5347          ; bytes 47h 53h: socket 4753h, as IPX orders it

start:  BEGIN
        call taketail
        mov ax, cs                  ; the fragments are ours
        mov [listenecb + 38], ax
        mov [listenecb + 44], ax
        mov [sendecb + 38], ax
        mov [sendecb + 44], ax
        mov dx, output
        call create
        mov ax, 0x7A00
        int 0x2F
        cmp al, 0xFF
        je .there
        mov si, missing
        call puts
        jmp .close
.there: mov [ipx], di
        mov [ipx + 2], es
        mov si, installed
        call puts
        mov bx, 0                   ; open the socket, for as long as we run
        xor al, al
        mov dx, SOCKET
        call far [ipx]
        call listen
        call pacestart
.loop:  mov bx, 0x0A                ; the driver's turn
        call far [ipx]
        call received
        call pace
        cmp al, 1
        ja .done
        jb .loop
        cmp byte [sendecb + 8], 0   ; the last one still going: this line skipped
        jne .loop
        call send
        call enough
        jnz .loop
.done:  mov si, got_label
        call puts
        cmp byte [got], 0
        je .none
        mov dx, rxdata
        mov cx, [rxlen]
        call write
        mov si, got_end
        call puts
        jmp .close
.none:  mov si, nothing
        call puts
.close: call close
        jmp exit

taketail:
        push ds
        mov ds, [cs:psp]
        mov si, 0x81
        mov cl, [0x80]
        xor ch, ch
        push cs
        pop es
        mov di, txdata
        mov [es:txlen], cx
        rep movsb
        pop ds
        ret

listen:
        push cs
        pop es
        mov si, listenecb
        mov bx, 4
        call far [ipx]
        ret

send:
        mov ax, [txlen]
        mov [sendecb + 46], ax
        add ax, 30
        xchg al, ah                 ; IPX lengths are big-endian
        mov [txhead + 2], ax
        push cs
        pop es
        mov si, sendecb
        mov bx, 3
        call far [ipx]
        ret

; A packet in: another machine's is kept, our own broadcast come back is
; dropped and listened for again.
received:
        cmp byte [listenecb + 8], 0
        jne .out
        cmp byte [got], 0
        jne .out
        cmp byte [listenecb + 9], 0 ; received whole
        jne .out
        mov ax, [rxhead + 2]
        xchg al, ah
        sub ax, 30
        cmp ax, 128
        jbe .len
        mov ax, 128
.len:   mov [rxlen], ax
        cmp ax, [txlen]
        jne .theirs
        mov cx, ax
        mov si, rxdata
        mov di, txdata
        push cs
        pop es
        repe cmpsb
        jne .theirs
        jmp listen
.theirs:
        mov byte [got], 1
.out:   ret

ipx:      dd 0
rxlen:    dw 0
txlen:    dw 0
output:   db 'C:\NET.TXT', 0
installed: db 'IPX=installed', 13, 10, 0
missing:  db 'IPX=missing', 13, 10, 0
got_label: db 'GOT=[', 0
got_end:  db ']', 13, 10, 0
nothing:  db 'nothing]', 13, 10, 0

; Event control blocks: link, ESR, in use, completion, socket, workspaces,
; immediate address, two fragments (the IPX header, the data).
listenecb:
        dd 0, 0
        db 0, 0
        dw SOCKET
        times 16 db 0
        times 6 db 0
        dw 2
        dw rxhead, 0
        dw 30
        dw rxdata, 0
        dw 128
sendecb:
        dd 0, 0
        db 0, 0
        dw SOCKET
        times 16 db 0
        times 6 db 0xFF             ; to every machine
        dw 2
        dw txhead, 0
        dw 30
        dw txdata, 0
        dw 0
txhead: dw 0xFFFF, 0
        db 0, 4                     ; packet exchange
        dd 0                        ; this network
        times 6 db 0xFF
        dw SOCKET
        times 12 db 0
rxhead: times 30 db 0
rxdata: times 128 db 0
txdata: times 128 db 0
        MZ_END
