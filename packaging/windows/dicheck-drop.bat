@echo off
rem Drop a ghost's folder, or its ghost\master folder, onto this file: the
rem dicheck-ghost.exe beside it checks the ghost, and the window stays open
rem until a key is pressed. Several folders are checked one by one. Which
rem files are checked, the directives and the suppressions file are
rem dicheck-ghost.exe's business: this file only hands it the folders.
rem
rem Delayed expansion stays off, and every name from outside is expanded only
rem inside quotes, so & ^ %% ! ( ) in folder names stay plain text.
setlocal EnableExtensions DisableDelayedExpansion
set "ghost=%~dp0dicheck-ghost.exe"
if not exist "%ghost%" (
  echo dicheck-ghost.exe was not found next to this file.
  goto finish
)
if "%~1"=="" (
  echo Drop a ghost folder, or its ghost\master folder, onto this file.
  goto finish
)
:next_folder
if "%~1"=="" goto finish
set "folder=%~f1"
call :check_folder
shift
goto next_folder

:finish
pause
rem exit, not exit /b: Explorer passes a name without spaces unquoted, and cmd
rem would run what follows an & in it once this file returns.
exit

:check_folder
echo.
rem folder\* finds at least . in a folder, and nothing in a file or a name
rem that is not there.
if not exist "%folder%\*" (
  echo Not a folder: "%folder%"
  echo A name without spaces that holds ^& or ^^ does not arrive whole when dropped:
  echo rename the folder, or drop the folder above it.
  exit /b
)
rem A drive's root ends in \, which would escape the closing quote of the
rem argument: \. names the same folder.
set "argument=%folder%"
if "%folder:~-1%"=="\" set "argument=%folder%."
echo Checking "%folder%"
rem "--" ends the options, so a folder whose name begins with a dash is still
rem a folder.
"%ghost%" -- "%argument%"
if errorlevel 2 (
  echo dicheck-ghost.exe could not check this folder.
) else if errorlevel 1 (
  echo dicheck-ghost.exe found the problems above.
) else (
  echo Nothing found.
)
echo Done.
exit /b
