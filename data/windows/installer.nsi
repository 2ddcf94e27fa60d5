; The Windows installer, built by tools/package-windows.sh with makensis:
; a 64-bit installer for the current user alone (no administrator prompt),
; into the user's programs folder; a Start menu entry that starts the game in
; its folder, where its pictures are; an entry in Apps and Features with the
; game's icon, version and size; and an uninstaller that removes every file,
; shortcut and registry key it made.
;
; makensis -DVERSION=1.2.3 -DSTAGE=folder -DFILES=files.nsh -DICON=orvanel.ico
;          -DOUTFILE=setup.exe installer.nsi
; FILES lists the folder's files as the script's own lines (File and Delete,
; made from the install by the package script).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; No file times in the installer, so one commit builds the same installer.
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanel"

Name "Orvanel"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Orvanel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Orvanel ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Orvanel"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Orvanel ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "The Orvanel developers"
VIAddVersionKey "LegalCopyright" "Copyright 2026 The Orvanel developers (MIT License)"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\orvanel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Play Orvanel now"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Orvanel"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !define INSTALL_FILES
  !include "${FILES}"
  !undef INSTALL_FILES
  File "/oname=orvanel.ico" "${ICON}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut starts the game in the folder SetOutPath set: its pictures'.
  CreateShortcut "$SMPROGRAMS\Orvanel.lnk" "$INSTDIR\orvanel.exe" "" "$INSTDIR\orvanel.ico" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Orvanel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Orvanel developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvanel.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Orvanel.lnk"
  !define UNINSTALL_FILES
  !include "${FILES}"
  !undef UNINSTALL_FILES
  Delete "$INSTDIR\orvanel.ico"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: files the player put there stay.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
