/*
 * Brennic: frames of the RS485 window-covering bus, its serial link and
 * its node services, as plain C functions.
 *
 * Every text result lives in one library-wide buffer that the next
 * text-returning call overwrites: copy what you need before calling again.
 * Calls are not thread-safe; call the library from one thread at a time.
 */
#ifndef BRENNIC_H
#define BRENNIC_H

#include "brennic_version.h"

#if defined(_WIN32)
#  if defined(BRENNIC_BUILDING)
#    define BRENNIC_API __declspec(dllexport)
#  elif defined(BRENNIC_STATIC)
#    define BRENNIC_API
#  else
#    define BRENNIC_API __declspec(dllimport)
#  endif
#else
#  define BRENNIC_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#  include <cstdbool>
extern "C" {
#else
#  include <stdbool.h>
#endif

/* Sending and text entry points. Result codes of the sending calls:
 * 0 sent (echo matched, or none expected), 1 echo differs, 2 no complete echo. */
BRENNIC_API const char* BRENNIC_SendFrameXml(const char* messageXml);
BRENNIC_API int BRENNIC_SendFrameXmlOnly(const char* messageXml);
BRENNIC_API int BRENNIC_SendFrame(int msg, int len, int ext, int ack, int destinationnodetype,
                                  int sourcenodetype, int sourceaddress, int destinationaddress,
                                  const void* parameters);
BRENNIC_API int BRENNIC_SendBundle(const void* frame, unsigned char count);
BRENNIC_API const char* BRENNIC_GetLastRawFrameSent(void);
BRENNIC_API const char* BRENNIC_GetLastRawFrameRead(void);

/* Reads one frame and decodes it with two profiles of the working
 * directory's Profiles folder (file names; see BRENNIC_SetProfilesFolder).
 * The C-callable form of BRENNIC_ReadFrameXmlOnly below. */
BRENNIC_API const char* BRENNIC_ReadFrameXmlOnlyA(const char* applicationProfile, const char* standardProfile);

/* Serial link. */
BRENNIC_API int BRENNIC_Open(const char* portName);
BRENNIC_API int BRENNIC_Close(void);
BRENNIC_API int BRENNIC_PurgeReceptionBuffer(void);
BRENNIC_API const char* BRENNIC_GetListOfCommPorts(void);

/* Frame reception: frame must hold at least 31 bytes. */
BRENNIC_API bool BRENNIC_ReadFrameRaw(unsigned char* frame);

/* Diagnostics. The trace handler receives one line per transfer on the
 * link: bytes sent as "[BF F4 ...]", bytes received as "<BF F4 ...>"; none
 * is installed by default, and a null handler turns the trace off. */
typedef void (*BRENNIC_TraceHandler)(const char* line);
BRENNIC_API void BRENNIC_SetTraceHandler(BRENNIC_TraceHandler handler);
/* Why the last open, read or write of the port failed, as the host said it
 * (with the device path); empty when nothing failed. */
BRENNIC_API const char* BRENNIC_GetLastErrorText(void);

/* Node services. */
BRENNIC_API const char* BRENNIC_GetXmlNodeList(void);
BRENNIC_API const char* BRENNIC_GetProfile(const char* fileName);

/* Profiles folder. Until a folder is named, node-type profiles and the
 * virtual node list come from Profiles beside the executable, and the
 * standard profile and named profiles from ./Profiles; either falls back to
 * the installed sample profiles when its folder does not exist. A named
 * folder serves every lookup. Returns 1, or 0 (setting unchanged) when
 * folder is not a folder; NULL or "" returns to the default lookup. */
BRENNIC_API int BRENNIC_SetProfilesFolder(const char* folder);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The historical C++ signature of the frame reader takes wxString names.
 * Define BRENNIC_WITH_WXSTRING before including this header to use it. */
#if defined(__cplusplus) && defined(BRENNIC_WITH_WXSTRING)
#  include <wx/string.h>
extern "C" BRENNIC_API const char* BRENNIC_ReadFrameXmlOnly(const wxString& applicationProfile,
                                                           const wxString& standardProfile);
#endif

#endif /* BRENNIC_H */
