; Quorvo's Windows installer: per machine under Program Files, for one TV PC
; or a fleet of them (silent with /S, pushed by Group Policy, Intune or a
; script). Built by tools/windows.sh:
;   makensis -DVERSION=0.20.0 -DPROGRAM_DIR=<folder with quorvo.exe and
;            WebView2Loader.dll> -DOUTFILE=<setup.exe> [-DICON=<quorvo.ico>] quorvo.nsi
;
; Command line (all optional, in any case):
;   /S                       silent
;   /CLIENTE= /PAINEL= /UNIDADE= /TEMPLATE= /AMBIENTE= /MONITOR=
;                            the preset, written as machine policy values under
;                            HKLM\SOFTWARE\Policies\Kavrell\Quorvo (the panel checks
;                            them; an empty value removes that key's preset)
;   /SEMINICIO               no start at user logon; /COMINICIO puts it back
;                            (an upgrade otherwise keeps the earlier choice)
;
; Exit status: 0 installed; 3 installed, but the WebView2 runtime is missing
; (the panel cannot open until it is installed; the reason is also written to
; instalacao.log beside the program); NSIS's own 1 (cancelled) and 2 (failed).
;
; Uninstaller (desinstalar.exe, /S for silent): removes the program, its
; shortcut and logon start; keeps each user's data folder
; (%LOCALAPPDATA%\com.kavrell.quorvo) and the preset unless /PURGE is given.

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef PROGRAM_DIR
  !error "PROGRAM_DIR is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "quorvo-${VERSION}-setup.exe"
!endif

!define PRODUCT "Quorvo"
!define PUBLISHER "Kavrell"
!define APP_ID "com.kavrell.quorvo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvo"
!define POLICY_KEY "SOFTWARE\Policies\Kavrell\Quorvo"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define PROFILES_KEY "SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList"
; The WebView2 runtime's client key, as its installer registers it.
!define WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_URL "https://developer.microsoft.com/microsoft-edge/webview2/"
!define EXIT_NO_WEBVIEW2 3

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "Instalador do ${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Abrir o painel agora"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Var Parameters

; Appends one line (UTF-16 with a byte-order mark, as Notepad reads it) to the
; installer's log beside the program.
!macro Log TEXT
  Push "${TEXT}"
  Call Log
!macroend
Function Log
  Exch $0
  Push $1
  Push $2
  ${GetTime} "" "L" $R1 $R2 $R3 $R4 $R5 $R6 $R7
  IfFileExists "$INSTDIR\instalacao.log" 0 +3
    FileOpen $1 "$INSTDIR\instalacao.log" a
    Goto +3
    FileOpen $1 "$INSTDIR\instalacao.log" w
    FileWriteWord $1 0xFEFF
  FileSeek $1 0 END
  FileWriteUTF16LE $1 "$R3-$R2-$R1 $R5:$R6:$R7 $0$\r$\n"
  FileClose $1
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; The value of an option "/NAME=value" of the command line, in any case:
; "/NAME=a value" (the whole option quoted, as PowerShell and most tools quote
; an argument with spaces), /NAME="a value", or /NAME=value up to a space.
; Usage: Push <parameters>, Push "/NAME=", Call GetOption; Pop <value> and
; the error flag set when the option is absent.
!macro GetOptionFunction PREFIX
Function ${PREFIX}GetOption
  Exch $1  ; the option
  Exch
  Exch $0  ; the parameters
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrLen $3 $1
  StrLen $4 $0
  StrCpy $2 0
  ClearErrors
  ${Do}
    ${If} $2 >= $4
      Goto absent
    ${EndIf}
    StrCpy $5 $0 $3 $2
    ${If} $5 == $1  ; StrCmp ignores case
      IntOp $6 $2 - 1
      StrCpy $5 $0 1 $6
      ${If} $2 == 0
      ${OrIf} $5 == " "
      ${OrIf} $5 == '"'
        ${Break}
      ${EndIf}
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
  ; $5: the character before the option; $2: where its value starts.
  IntOp $2 $2 + $3
  StrCpy $6 " "
  ${If} $5 == '"'
    StrCpy $6 '"'
  ${Else}
    StrCpy $5 $0 1 $2
    ${If} $5 == '"'
      StrCpy $6 '"'
      IntOp $2 $2 + 1
    ${EndIf}
  ${EndIf}
  StrCpy $3 $2
  ${Do}
    ${If} $3 >= $4
      ${Break}
    ${EndIf}
    StrCpy $5 $0 1 $3
    ${If} $5 == $6
      ${Break}
    ${EndIf}
    IntOp $3 $3 + 1
  ${Loop}
  IntOp $3 $3 - $2
  StrCpy $0 $0 $3 $2
  Goto done
  absent:
    StrCpy $0 ""
    SetErrors
  done:
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro GetOptionFunction ""
!insertmacro GetOptionFunction "un."

!macro GetOption PREFIX OPTION OUT
  Push $Parameters
  Push "${OPTION}"
  Call ${PREFIX}GetOption
  Pop ${OUT}
!macroend

; One preset key from its command-line option: set, emptied (removed) or left.
!macro Preset OPTION KEY
  !insertmacro GetOption "" "/${OPTION}=" $0
  ${IfNot} ${Errors}
    ${If} $0 == ""
      DeleteRegValue HKLM "${POLICY_KEY}" "${KEY}"
    ${Else}
      WriteRegStr HKLM "${POLICY_KEY}" "${KEY}" $0
    ${EndIf}
  ${EndIf}
!macroend

; A running panel keeps its files open: a file in use may be renamed but not
; replaced, so the old one steps aside and goes at the next restart.
!macro SetAside FILE
  Delete "$INSTDIR\${FILE}.antigo"
  IfFileExists "$INSTDIR\${FILE}" 0 +3
    Rename "$INSTDIR\${FILE}" "$INSTDIR\${FILE}.antigo"
    Delete /REBOOTOK "$INSTDIR\${FILE}.antigo"
!macroend

; Whether the WebView2 runtime is installed (for the machine or this user):
; pushes 1 or 0.
Function WebView2Present
  Push $0
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${WEBVIEW2_CLIENT}" "pv"
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKLM "SOFTWARE\${WEBVIEW2_CLIENT}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "Software\${WEBVIEW2_CLIENT}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    StrCpy $0 0
  ${Else}
    StrCpy $0 1
  ${EndIf}
  Exch $0
FunctionEnd

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ${GetParameters} $Parameters
  ; An upgrade goes where the earlier version is.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Section "Quorvo"
  SetRegView 64
  SetShellVarContext all
  ReadRegStr $R9 HKLM "${UNINSTALL_KEY}" "DisplayVersion"  ; empty: a first install

  SetOutPath "$INSTDIR"
  !insertmacro SetAside "quorvo.exe"
  !insertmacro SetAside "WebView2Loader.dll"
  File "${PROGRAM_DIR}\quorvo.exe"
  File "${PROGRAM_DIR}\WebView2Loader.dll"
  WriteUninstaller "$INSTDIR\desinstalar.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quorvo.exe" "" "$INSTDIR\quorvo.exe" 0

  ; Apps & features.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvo.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Start at every user logon (the TV's auto-logon account), unless told not
  ; to; an upgrade keeps the earlier choice.
  ClearErrors
  ReadRegStr $1 HKLM "${RUN_KEY}" "${PRODUCT}"
  StrCpy $2 1
  ${If} $R9 != ""
  ${AndIf} $1 == ""
    StrCpy $2 0
  ${EndIf}
  !insertmacro GetOption "" "/COMINICIO" $0
  ${IfNot} ${Errors}
    StrCpy $2 1
  ${EndIf}
  !insertmacro GetOption "" "/SEMINICIO" $0
  ${IfNot} ${Errors}
    StrCpy $2 0
  ${EndIf}
  ${If} $2 == 1
    WriteRegStr HKLM "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\quorvo.exe"'
  ${Else}
    DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
  ${EndIf}

  ; The preset, as machine policy: only the keys given; an upgrade without
  ; them keeps what is there.
  !insertmacro Preset "AMBIENTE" "ambiente"
  !insertmacro Preset "CLIENTE" "cliente"
  !insertmacro Preset "PAINEL" "painel"
  !insertmacro Preset "UNIDADE" "unidade"
  !insertmacro Preset "TEMPLATE" "template"
  !insertmacro Preset "MONITOR" "monitor"

  ${If} $R9 == ""
    !insertmacro Log "instalado: ${PRODUCT} ${VERSION}"
  ${Else}
    !insertmacro Log "atualizado: ${PRODUCT} $R9 -> ${VERSION}"
  ${EndIf}

  Call WebView2Present
  Pop $0
  ${If} $0 == 0
    !insertmacro Log "ERRO: falta o Microsoft Edge WebView2 Runtime; o painel não abre sem ele. Instale-o pelo Windows Update ou por ${WEBVIEW2_URL}"
    DetailPrint "Falta o Microsoft Edge WebView2 Runtime."
    MessageBox MB_ICONEXCLAMATION|MB_OK "O Quorvo foi instalado, mas este computador não tem o Microsoft Edge WebView2 Runtime, de que o painel precisa para abrir.$\r$\n$\r$\nEle já vem no Windows 11 e no Windows 10 atualizado. Atualize o Windows (Windows Update) ou baixe o instalador do WebView2 Runtime em:$\r$\n${WEBVIEW2_URL}$\r$\n$\r$\nDepois, abra o Quorvo de novo." /SD IDOK
    SetErrorLevel ${EXIT_NO_WEBVIEW2}
  ${EndIf}
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
  ${GetParameters} $Parameters
FunctionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  ; A running panel's files go at the next restart.
  Delete /REBOOTOK "$INSTDIR\quorvo.exe"
  Delete /REBOOTOK "$INSTDIR\WebView2Loader.dll"
  Delete /REBOOTOK "$INSTDIR\quorvo.exe.antigo"
  Delete /REBOOTOK "$INSTDIR\WebView2Loader.dll.antigo"
  Delete "$INSTDIR\instalacao.log"
  Delete "$INSTDIR\desinstalar.exe"
  RMDir /REBOOTOK "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegValue HKLM "${RUN_KEY}" "${PRODUCT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  !insertmacro GetOption "un." "/PURGE" $0
  ${IfNot} ${Errors}
    ; Every user's data folder (settings, the engine's profile, the log), and
    ; the preset the installer wrote.
    StrCpy $0 0
    ${Do}
      EnumRegKey $1 HKLM "${PROFILES_KEY}" $0
      ${If} $1 == ""
        ${Break}
      ${EndIf}
      ReadRegStr $2 HKLM "${PROFILES_KEY}\$1" "ProfileImagePath"
      ExpandEnvStrings $2 $2
      ${If} $2 != ""
        RMDir /r "$2\AppData\Local\${APP_ID}"
      ${EndIf}
      IntOp $0 $0 + 1
    ${Loop}
    SetShellVarContext current
    RMDir /r "$LOCALAPPDATA\${APP_ID}"
    SetShellVarContext all
    DeleteRegKey HKLM "${POLICY_KEY}"
    DeleteRegKey /ifempty HKLM "SOFTWARE\Policies\Kavrell"
  ${EndIf}
SectionEnd
