; Inno Setup script for the Windows installer (see docs/windows.md). Compile it with
;   iscc /DAppVersion=1.0.8 /DDeployDir=C:\path\to\deploy packaging\windows\scrubline.iss
; where DeployDir holds scrubline.exe and what windeployqt put beside it.
; Per-user install (no administrator rights): the data stays in the user's Documents folder.

#ifndef AppVersion
  #error Pass /DAppVersion=<version> (the version in src/core/app_version.h)
#endif
#ifndef DeployDir
  #error Pass /DDeployDir=<folder with scrubline.exe and windeployqt's files>
#endif

[Setup]
; Never change the AppId: Windows finds an installed Scrubline by it for updates and removal.
AppId={{6F1B7A52-3C1E-4E0A-9E55-2B7D4C1A9E31}
AppName=Scrubline
AppVersion={#AppVersion}
AppVerName=Scrubline {#AppVersion}
AppPublisher=Quillfen
DefaultDirName={autopf}\Scrubline
DefaultGroupName=Scrubline
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
PrivilegesRequiredOverridesAllowed=dialog
ArchitecturesAllowed=x64compatible
ArchitecturesInstallIn64BitMode=x64compatible
MinVersion=10.0
OutputBaseFilename=Scrubline-{#AppVersion}-setup
OutputDir=.
Compression=lzma2
SolidCompression=yes
WizardStyle=modern
UninstallDisplayIcon={app}\scrubline.exe
; Quits a running Scrubline before its files are replaced.
CloseApplications=yes
RestartApplications=no

[Languages]
Name: "english"; MessagesFile: "compiler:Default.isl"

[Tasks]
Name: "desktopicon"; Description: "{cm:CreateDesktopIcon}"; GroupDescription: "{cm:AdditionalIcons}"; Flags: unchecked

[Files]
Source: "{#DeployDir}\*"; DestDir: "{app}"; Flags: ignoreversion recursesubdirs createallsubdirs

[Icons]
Name: "{autoprograms}\Scrubline"; Filename: "{app}\scrubline.exe"
Name: "{autodesktop}\Scrubline"; Filename: "{app}\scrubline.exe"; Tasks: desktopicon

[Run]
Filename: "{app}\scrubline.exe"; Description: "{cm:LaunchProgram,Scrubline}"; Flags: nowait postinstall skipifsilent

; Uninstalling removes the program only: the store and the backups in Documents stay.
