@echo off
rem Drop a ghost's folder, or its ghost\master folder, onto this file: it runs
rem the dicheck.exe beside it on the files SATORI loads there and keeps the
rem window open until a key is pressed. Several folders are checked one by one.
rem
rem Delayed expansion stays off, and every name from outside is expanded only
rem inside quotes, so & ^ %% ! ( ) in folder and file names stay plain text.
setlocal EnableExtensions DisableDelayedExpansion
set "dicheck=%~dp0dicheck.exe"
if not exist "%dicheck%" (
  echo dicheck.exe was not found next to this file.
  goto finish
)
if "%~1"=="" (
  echo Drop a ghost folder, or its ghost\master folder, onto this file.
  goto finish
)
call :make_scratch
if not defined scratch goto finish
:next_folder
if "%~1"=="" goto finish
set "folder=%~f1"
call :check_folder
shift
goto next_folder

:finish
if defined scratch rd /s /q "%scratch%"
pause
rem exit, not exit /b: Explorer passes a name without spaces unquoted, and cmd
rem would run what follows an & in it once this file returns.
exit

:make_scratch
rem A folder of this run's own for the file that measures the list: %RANDOM%
rem begins alike in every cmd started in the same second, so helpers started
rem together draw the same names. mkdir fails on a folder that exists, and
rem the next name is tried; (call ) clears the error level before it.
set "tries=0"
:next_scratch
set /a "tries+=1"
if %tries% gtr 100 (
  set "scratch="
  echo No folder of its own could be made in "%TEMP%".
  exit /b
)
set "scratch=%TEMP%\dicheck-drop-%RANDOM%"
(call )
mkdir "%scratch%" 2>nul
if errorlevel 1 goto next_scratch
set "measure=%scratch%\list.tmp"
exit /b

:check_folder
if exist "%folder%\ghost\master\" (
  pushd "%folder%\ghost\master"
) else if exist "%folder%\" (
  pushd "%folder%"
) else (
  echo.
  echo Not a folder: "%folder%"
  echo A name without spaces that holds ^& or ^^ does not arrive whole when dropped:
  echo rename the folder, or drop the folder above it.
  exit /b
)
rem The files are passed relative to ghost\master: shorter command lines, and
rem the report names them as SATORI does. The list holds them separated by |,
rem which no file name contains, and so needs no quotes until it is used.
set "list="
set "count=0"
set "overflow="
set "rel="
call :scan_folder
rem A folder named satori_conf.txt is no dictionary: its attributes begin with d.
set "conf="
for %%C in ("satori_conf.txt") do set "conf=%%~aC"
if defined conf if not "%conf:~0,1%"=="d" (
  set "rel="
  set "file=satori_conf.txt"
  call :add_file
)
set "options="
if exist "replace.txt" set "options=-r replace.txt"
echo.
if defined overflow (
  echo Too many files in "%cd%" for one cmd command line.
  echo Run dicheck.exe from PowerShell there instead, as its README shows.
) else if %count%==0 (
  echo No dic*.txt or satori_conf.txt in "%cd%".
) else (
  echo Checking %count% files in "%cd%"
  call :run_dicheck
)
popd
exit /b

:run_dicheck
rem Each | becomes " ": every name stands in its own quotes. "--" ends the
rem options, so a subfolder whose name begins with a dash is still a file name.
"%dicheck%" %options% -- "%list:|=" "%"
if errorlevel 1 echo dicheck.exe ended with an error.
echo Done.
exit /b

:scan_folder
rem The files of the current folder, then its subfolders; rel is the current
rem folder relative to ghost\master.
rem dic*.txt also matches a longer extension through the short 8.3 name.
for %%F in (dic*.txt) do (
  if /i "%%~xF"==".txt" (
    set "file=%%F"
    call :add_file
  )
)
for /d %%D in (*) do (
  set "subfolder=%%D"
  call :scan_subfolder
)
exit /b

:scan_subfolder
rem rel goes back to its value at endlocal; what was found is handed out.
setlocal
set "rel=%rel%%subfolder%\"
pushd "%subfolder%"
call :scan_folder
popd
endlocal & set "list=%list%" & set "count=%count%" & set "overflow=%overflow%"
exit /b

:add_file
rem cmd's command line holds 8191 characters. Past 5400 in the list there may
rem be no room for one more name once every | has become three characters,
rem with the path of dicheck.exe and the replace list. The list is measured
rem by the size of a file holding it, in bytes: never less than its length.
if not defined list (
  set "list=%rel%%file%"
  set "count=1"
  exit /b
)
> "%measure%" echo "%list%"
for %%S in ("%measure%") do set "size=%%~zS"
if %size% gtr 5400 (
  set "overflow=1"
  exit /b
)
set "list=%list%|%rel%%file%"
set /a "count+=1"
exit /b
