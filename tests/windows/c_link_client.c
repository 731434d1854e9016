/* A C program that loads brennic.dll at run time, as other tools do, and
 * drives the port named on its command line: open (echo probe), the port
 * list, node discovery, one message and its reply, close. Prints what the
 * library returned, one result a line. */
#include <stdio.h>
#include <windows.h>

typedef int (*OpenFn)(const char*);
typedef int (*CloseFn)(void);
typedef const char* (*TextFn)(void);
typedef const char* (*SendXmlFn)(const char*);

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: c_link_client PORT MESSAGE-XML\n");
        return 2;
    }
    HMODULE library = LoadLibraryW(L"brennic.dll");
    if (library == NULL) {
        fprintf(stderr, "cannot load brennic.dll (error %lu)\n", (unsigned long)GetLastError());
        return 1;
    }
    OpenFn open = (OpenFn)(void (*)(void))GetProcAddress(library, "BRENNIC_Open");
    CloseFn close = (CloseFn)(void (*)(void))GetProcAddress(library, "BRENNIC_Close");
    TextFn ports = (TextFn)(void (*)(void))GetProcAddress(library, "BRENNIC_GetListOfCommPorts");
    TextFn nodes = (TextFn)(void (*)(void))GetProcAddress(library, "BRENNIC_GetXmlNodeList");
    TextFn sent = (TextFn)(void (*)(void))GetProcAddress(library, "BRENNIC_GetLastRawFrameSent");
    TextFn read = (TextFn)(void (*)(void))GetProcAddress(library, "BRENNIC_GetLastRawFrameRead");
    SendXmlFn send = (SendXmlFn)(void (*)(void))GetProcAddress(library, "BRENNIC_SendFrameXml");
    if (!open || !close || !ports || !nodes || !sent || !read || !send) {
        fprintf(stderr, "brennic.dll lacks an export\n");
        return 1;
    }
    printf("open %d\n", open(argv[1]));
    printf("ports %s\n", ports());
    printf("nodes %s\n", nodes());
    printf("reply %s\n", send(argv[2]));
    printf("sent %s\n", sent());
    printf("read %s\n", read());
    printf("close %d\n", close());
    printf("close again %d\n", close());
    FreeLibrary(library);
    return 0;
}
