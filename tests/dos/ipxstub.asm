; The network driver as a DOS program: it asks whether an IPX driver is
; installed (INT 2Fh, AX=7A00h) and, when one is, broadcasts its command
; tail again and again until a packet of each other machine's has come (as
; many as its -nodes says, less itself: one unless it says) and it has sent
; its own a few times more.  C:\NET.TXT then holds the answer and a line for
; each machine heard, its command tail (or that nothing came within 20 s).
%include "mz.inc"
%include "dos.inc"

SOCKET  equ 0x5347          ; bytes 47h 53h: socket 4753h, as IPX orders it
MAXPEERS equ 3              ; the other machines of a game of four
SLOT    equ 130             ; a machine's line kept: its length, 128 bytes

start:  BEGIN
        call taketail
        call peersfromtail
        mov byte [resends], 8       ; time for every other machine to hear ours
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
.done:  mov si, kept
        cmp byte [si], 0
        je .none
        mov word [slot], keptdata
.each:  mov si, got_label
        call puts
        mov si, [slot]
        lea dx, [si + 2]
        mov cx, [si]
        call write
        mov si, got_end
        call puts
        add word [slot], SLOT
        dec byte [kept]
        jnz .each
        jmp .close
.none:  mov si, got_label
        call puts
        mov si, nothing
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

; The other machines to hear from: the N of "-nodes N" in the tail, less
; one (1 to MAXPEERS; 1 when the tail has none).
peersfromtail:
        mov si, txdata
        mov cx, [txlen]
.scan:  cmp cx, 8
        jb .out
        cmp word [si], '-n'
        jne .next
        cmp word [si + 2], 'od'
        jne .next
        cmp word [si + 4], 'es'
        jne .next
        cmp byte [si + 6], ' '
        jne .next
        mov al, [si + 7]
        sub al, '1'
        jz .out
        cmp al, MAXPEERS
        ja .out
        mov [peers], al
        ret
.next:  inc si
        dec cx
        jmp .scan
.out:   ret

; A packet in: a line of a machine not heard yet is kept (got set once
; every one has been), our own broadcast come back and a line already kept
; are dropped; then the next is listened for.
received:
        cmp byte [listenecb + 8], 0
        jne .out
        cmp byte [listenecb + 9], 0 ; received whole
        jne .again
        push cs
        pop es
        mov ax, [rxhead + 2]
        xchg al, ah
        sub ax, 30
        cmp ax, 128
        jbe .len
        mov ax, 128
.len:   mov [rxlen], ax
        mov di, txdata
        call same
        je .again
        mov di, keptdata
        mov bl, [kept]
.seen:  or bl, bl
        jz .new
        push di
        add di, 2
        cmp ax, [di - 2]
        jne .other
        call same
.other: pop di
        je .again
        add di, SLOT
        dec bl
        jmp .seen
.new:   cmp byte [kept], MAXPEERS
        jae .again
        mov [di], ax
        add di, 2
        mov si, rxdata
        mov cx, ax
        rep movsb
        inc byte [kept]
        mov al, [kept]
        cmp al, [peers]
        jb .again
        mov byte [got], 1
.again: jmp listen
.out:   ret

; ZF set when the packet's AX bytes are those at ES:DI (AX is kept; a
; length of our own line is checked by the caller for a kept one).
same:   cmp di, txdata
        jne .bytes
        cmp ax, [txlen]
        jne .out
.bytes: mov cx, ax
        mov si, rxdata
        push di
        repe cmpsb
        pop di
.out:   ret

ipx:      dd 0
rxlen:    dw 0
peers:    db 1
kept:     db 0
slot:     dw 0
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
keptdata: times MAXPEERS * SLOT db 0
        MZ_END
