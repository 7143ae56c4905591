; Corvexa's Windows installer (64-bit NSIS). Installs the program folder as
; scripts/build-windows lays it out, a Start-menu entry, two scheduled tasks
; (the daily update as SYSTEM; opening the program in the users' sessions
; after an upgrade) and an uninstaller.
; Settings live in %ProgramData%\Corvexa, where the Users group may modify
; them: a per-machine install in Program Files is not writable by a standard
; user, and the settings panel must save app.ini (atomically: a temporary
; file beside it, then a rename, so the folder itself must be writable). The
; Start-menu entry passes that folder with --config-dir. The installation
; values (access code, passwords, update address) stay in the program
; folder's resources\app.ini, which administrators and SYSTEM alone may
; change: what runs as SYSTEM reads nothing a user can change.
;
; Built by packaging/windows/make-installer:
;   makensis -DVERSION=1.2.3.4 -DPROGRAM=dist\windows -DHELPER=...exe
;            -DUNINSTALLER=...\uninstall.exe -DOUTFILE=...
;            [-DFBCLIENT_GIVEN]   (PROGRAM's fbclient.dll was given: installed always)
;            [-DFBCLIENT_BUNDLED [-DFBCLIENT_BUNDLED_VERSION=...]]
;                                 (PROGRAM's fbclient.dll is the fallback)
;            [-DSIGN_COMMAND=...] (signs the uninstaller and the installer: the
;                                 command, given the file's path)
;
; Command line (also without /S): /IP= /PORT= /USER= /PATH= (Banco.ini,
; [BD]), /EMAIL= /API= /API2= /NOVOENVIO= (app.ini, [config]), /PASS=
; /ATUALIZACAO= (resources\app.ini in the program folder, [instalacao]); a
; value with blanks is quoted ("/PATH=C:\Meu ERP\DADOS.FDB" or
; /PATH="C:\Meu ERP\DADOS.FDB"). Exit code 2: a bad option (nothing
; installed); 1: a failure. The log is %ProgramData%\Corvexa\instalacao.log
; (UTF-8); a password given is never written there.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!ifndef FBCLIENT_BUNDLED_VERSION
  !define FBCLIENT_BUNDLED_VERSION "Firebird"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvexa"
!define HELPER_NAME "corvexa-setup-settings.exe"
; NSIS's uninstaller; uninstall.exe runs it in place and waits for it.
!define WORKER_NAME "uninstall-worker.exe"

!ifdef SIGN_COMMAND
  !uninstfinalize '"${SIGN_COMMAND}" "%1"' = 0
  !finalize '"${SIGN_COMMAND}" "%1"' = 0
!endif

Name "Corvexa"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Corvexa"
InstallDirRegKey HKLM "Software\Corvexa" "InstallDir"
RequestExecutionLevel admin
ShowInstDetails show
BrandingText "Corvexa ${VERSION}"

Var Data      ; the settings folder
Var Log
Var Params    ; the installer's own arguments, handed to the helper
Var Pending   ; log lines not yet written, each quoted
Var Closed    ; 3: the helper closed a running corvexa.exe
Var DataMade  ; 1: this install made the settings folder

!define MUI_ICON "${PROGRAM}\resources\corvexa.ico"
!define MUI_UNICON "${PROGRAM}\resources\corvexa.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductName" "Corvexa"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileDescription" "Instalador do Corvexa"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductVersion" "${VERSION}"

; Log lines are written by the helper (UTF-8), all at once: each start of
; a program costs time.
!macro LogLine text
  StrCpy $Pending `$Pending "${text}"`
!macroend

Function FlushLog
  ExecWait `"$PLUGINSDIR\${HELPER_NAME}" log "$Log"$Pending`
  StrCpy $Pending ""
FunctionEnd

Function .onInit
  SetShellVarContext all
  StrCpy $Data "$APPDATA\Corvexa"
  StrCpy $Log "$Data\instalacao.log"
  ; Its rights are set only when this install makes it (below).
  StrCpy $DataMade 0
  ${IfNot} ${FileExists} "$Data\*.*"
    StrCpy $DataMade 1
  ${EndIf}
  CreateDirectory "$Data"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\${HELPER_NAME}" "${HELPER}"

  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    !insertmacro LogLine "Instalador do Corvexa ${VERSION}: recusado, a instalação precisa de um administrador."
    Call FlushLog
    MessageBox MB_OK|MB_ICONSTOP "A instalação do Corvexa precisa de um administrador." /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}

  ; Every option is checked before anything is installed; the helper logs
  ; what it refuses.
  ${GetParameters} $Params
  StrCpy $1 "show"
  ${If} ${Silent}
    StrCpy $1 "silent"
  ${EndIf}
  ClearErrors
  ExecWait `"$PLUGINSDIR\${HELPER_NAME}" check "$Log" $1 $Params` $0
  ${If} $0 == 3
    MessageBox MB_OK|MB_ICONSTOP "$Data é um link para outro lugar: a instalação não continua." /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}
  ${If} ${Errors}
  ${OrIf} $0 != 0
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

; Whether $0\fbclient.dll is a client the program can use (64-bit, Firebird
; 3 or later: read from the file by the helper, which logs what it found).
; $R9: 1 when it is.
Function TakeClientFrom
  StrCpy $R9 0
  ${IfNot} ${FileExists} "$0\fbclient.dll"
    Return
  ${EndIf}
  Call FlushLog
  ExecWait `"$PLUGINSDIR\${HELPER_NAME}" client "$Log" "$0\fbclient.dll"` $R8
  ${If} $R8 == 0
    StrCpy $R9 1
  ${EndIf}
FunctionEnd

; The PC's own client of Firebird 3 or later, 64-bit: Firebird's registry
; entry for its default instance first, then its default folders. A 32-bit
; Firebird or a Firebird 2.5 is logged and passed over. $0: the folder, or "".
Function FindFirebirdClient
  SetRegView 64
  ReadRegStr $0 HKLM "SOFTWARE\Firebird Project\Firebird Server\Instances" "DefaultInstance"
  ${If} $0 != ""
    StrCpy $1 $0 1 -1
    ${If} $1 == "\"
      StrCpy $0 $0 -1
    ${EndIf}
    Call TakeClientFrom
    ${If} $R9 == 1
      Return
    ${EndIf}
  ${EndIf}
  ${ForEach} $1 5 3 - 1
    StrCpy $0 "$PROGRAMFILES64\Firebird\Firebird_$1_0"
    Call TakeClientFrom
    ${If} $R9 == 1
      Return
    ${EndIf}
  ${Next}
  ; Looked at only to say why they are not taken. The 32-bit programs'
  ; folder as Windows names it (NSIS's own name for it is the 64-bit one
  ; under Wine).
  ReadEnvStr $2 "ProgramFiles(x86)"
  ${If} $2 == ""
    StrCpy $2 "$PROGRAMFILES32"
  ${EndIf}
  ${ForEach} $1 5 2 - 1
    ${If} $1 == 2
      StrCpy $0 "$2\Firebird\Firebird_2_5"
    ${Else}
      StrCpy $0 "$2\Firebird\Firebird_$1_0"
    ${EndIf}
    Call TakeClientFrom
  ${Next}
  StrCpy $0 "$PROGRAMFILES64\Firebird\Firebird_2_5"
  Call TakeClientFrom
  StrCpy $0 ""
FunctionEnd

Section "Corvexa"
  ; A running Corvexa holds corvexa.exe open, so it could not be replaced: the
  ; helper closes every copy running from the program folder, in any session
  ; (the scheduled update runs as SYSTEM, in a session of its own), and the
  ; program is opened again at the end.
  ExecWait `"$PLUGINSDIR\${HELPER_NAME}" close "$Log" "$INSTDIR"` $Closed
  ${If} $Closed == 3
    !insertmacro LogLine "Corvexa estava aberto e foi fechado para a atualização."
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "${PROGRAM}\corvexa.exe"
  File "${PROGRAM}\corvexa.com"
  ; The helper stays for the uninstaller.
  File "/oname=$INSTDIR\${HELPER_NAME}" "${HELPER}"
  File "/oname=$INSTDIR\uninstall.exe" "${UNINSTALLER}"
  SetOutPath "$INSTDIR\resources"
  ; resources\app.ini is made by the helper below from this version's file
  ; and the values an earlier install set.
  File /r /x app.ini "${PROGRAM}\resources\*"
  File "/oname=$PLUGINSDIR\app.ini" "${PROGRAM}\resources\app.ini"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${WORKER_NAME}"

  ; The program folder: administrators and SYSTEM may change it, users may
  ; read and run it, whatever the folder it lies in grants (C:\ lets every
  ; user create and change folders there). SYSTEM runs corvexa.com from here
  ; and reads the installation values.
  nsExec::Exec `"$SYSDIR\icacls.exe" "$INSTDIR" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX /C /Q`
  Pop $0
  ${If} $0 != 0
    !insertmacro LogLine "Aviso: as permissões de $INSTDIR não foram restringidas a administradores e SYSTEM (icacls: $0)."
  ${EndIf}
  ; Where the update is downloaded and its state kept (the same rights).
  CreateDirectory "$INSTDIR\atualizacao"

  ; The settings: an upgrade keeps the existing files; only the keys given on
  ; the command line change. The file a new settings folder starts from has
  ; no installation values.
  ${IfNot} ${FileExists} "$Data\app.ini"
    File "/oname=$Data\app.ini" "${PROGRAM}\app.ini"
  ${EndIf}
  ; The Users group may change what is inside the folder (the panel saves
  ; app.ini), not the folder itself (or it could be turned into a link to
  ; elsewhere, where the installer would then write). Set once, when the
  ; folder is made: changing the rights of a folder whose files someone else
  ; made would change those files' rights too, and a hard link planted there
  ; may be any file of the PC.
  ${If} $DataMade == 1
    nsExec::Exec `"$SYSDIR\icacls.exe" "$Data" /grant *S-1-5-32-545:(OI)(CI)(IO)M *S-1-5-32-545:(WD) /C /Q`
    Pop $0
    ${If} $0 != 0
      !insertmacro LogLine "Aviso: o grupo Usuários não recebeu permissão de alteração em $Data (icacls: $0)."
    ${EndIf}
  ${EndIf}
  ; Not in the details list: the installer's arguments may hold /PASS=.
  SetDetailsPrint none
  ExecWait `"$PLUGINSDIR\${HELPER_NAME}" write "$Log" "$Data" "$INSTDIR\resources\app.ini" "$PLUGINSDIR\app.ini" $Params` $0
  SetDetailsPrint lastused
  ${If} $0 == 3
    MessageBox MB_OK|MB_ICONEXCLAMATION "$Data é um link para outro lugar: as configurações não foram gravadas." /SD IDOK
    SetErrorLevel 1
  ${ElseIf} $0 != 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "As configurações não foram gravadas; veja $Log." /SD IDOK
    SetErrorLevel 1
  ${EndIf}

  ; fbclient.dll, in this order: the one given to the build; the one already
  ; beside the program; the PC's own 64-bit client of Firebird 3 or later
  ; (with the runtime DLLs beside it); the one that comes with the installer
  ; (a Firebird 3 client also speaks to Firebird 2.5, 4 and 5 servers).
  !ifdef FBCLIENT_GIVEN
    File "${PROGRAM}\fbclient.dll"
    !insertmacro LogLine "fbclient.dll: o que foi dado na construção do instalador (--fbclient)."
  !else
    ${If} ${FileExists} "$INSTDIR\fbclient.dll"
      !insertmacro LogLine "fbclient.dll: mantido o que já estava em $INSTDIR."
    ${Else}
      Call FindFirebirdClient
      ${If} $0 != ""
        CopyFiles /SILENT "$0\fbclient.dll" "$INSTDIR"
        CopyFiles /SILENT "$0\msvc*.dll" "$INSTDIR"
        CopyFiles /SILENT "$0\vcruntime*.dll" "$INSTDIR"
        !insertmacro LogLine "fbclient.dll: copiado de $0."
      ${Else}
        !ifdef FBCLIENT_BUNDLED
          File "${PROGRAM}\fbclient.dll"
          !insertmacro LogLine "fbclient.dll: nenhum cliente de 64 bits do Firebird 3 ou mais novo no computador; instalado o que acompanha o instalador (${FBCLIENT_BUNDLED_VERSION}, 64 bits)."
        !else
          StrCpy $1 "fbclient.dll não encontrado: copie o fbclient.dll de 64 bits da instalação do Firebird usada pelo ERP (Firebird 3 ou mais novo) para $INSTDIR, ao lado do corvexa.exe."
          !insertmacro LogLine "$1"
          MessageBox MB_OK|MB_ICONINFORMATION "$1" /SD IDOK
        !endif
      ${EndIf}
    ${EndIf}
  !endif
  ; The licence texts of the client that comes with the installer.
  !ifdef FBCLIENT_BUNDLED
    SetOutPath "$INSTDIR\fbclient-licenses"
    File /r "${PROGRAM}\fbclient-licenses\*"
    SetOutPath "$INSTDIR"
  !endif

  CreateShortcut "$SMPROGRAMS\Corvexa.lnk" "$INSTDIR\corvexa.exe" `--config-dir "$Data"` \
    "$INSTDIR\corvexa.exe" 0

  WriteRegStr HKLM "Software\Corvexa" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "Software\Corvexa" "ConfigDir" "$Data"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Corvexa"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Corvexa"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\corvexa.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" `"$INSTDIR\uninstall.exe"`
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" `"$INSTDIR\uninstall.exe" /S`
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The uninstaller removes them when there are any (not under Wine, for
  ; one, whose scheduler may not run: asking it again costs seconds).
  ExecWait `"$PLUGINSDIR\${HELPER_NAME}" tasks "$Log" "$INSTDIR" "$Data"` $0
  ${If} $0 == 0
    WriteRegDWORD HKLM "Software\Corvexa" "TarefasAgendadas" 1
  ${EndIf}
  !insertmacro LogLine "Corvexa ${VERSION} instalado em $INSTDIR; configurações em $Data."
  Call FlushLog
  ${If} $Closed == 3
    ExecWait `"$PLUGINSDIR\${HELPER_NAME}" restart "$Log" "$INSTDIR" "$Data"`
  ${EndIf}
SectionEnd

; The settings in %ProgramData%\Corvexa (Banco.ini, app.ini, the log) stay.
; Run in place by uninstall.exe ("_?=", so that it can be waited for), or
; from a copy in the temporary folder when started on its own.
Section "Uninstall"
  SetShellVarContext all
  StrCpy $Log "$APPDATA\Corvexa\instalacao.log"
  ; The helper closes the copies running from here, removes the start-up
  ; entry into this folder (it would start nothing at log-on) and the
  ; scheduled tasks, when an install registered them.
  ReadRegDWORD $0 HKLM "Software\Corvexa" "TarefasAgendadas"
  ${If} $0 != 1
    StrCpy $0 0
  ${EndIf}
  ExecWait `"$INSTDIR\${HELPER_NAME}" uninstall "$Log" "$INSTDIR" $0`
  ; A folder that is the current one cannot be removed.
  SetOutPath "$TEMP"
  Delete "$SMPROGRAMS\Corvexa.lnk"
  Delete "$INSTDIR\corvexa.exe"
  Delete "$INSTDIR\corvexa.com"
  Delete "$INSTDIR\${HELPER_NAME}"
  Delete "$INSTDIR\fbclient.dll"
  ; The Firebird client writes its errors there, beside itself, where it may.
  Delete "$INSTDIR\firebird.log"
  Delete "$INSTDIR\msvc*.dll"
  Delete "$INSTDIR\vcruntime*.dll"
  RMDir /r "$INSTDIR\resources"
  RMDir /r "$INSTDIR\fbclient-licenses"
  RMDir /r "$INSTDIR\atualizacao"
  ; Both still run when uninstall.exe waits: it removes them and the folder.
  Delete "$INSTDIR\uninstall.exe"
  Delete "$INSTDIR\${WORKER_NAME}"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Corvexa"
SectionEnd
