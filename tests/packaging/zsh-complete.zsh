# Completes a command line in an interactive zsh, as a Tab press would, and
# writes every match offered to a file, one a line.
# Usage: zsh -f zsh-complete.zsh COMPLETIONS_DIR OUTPUT_FILE WORDS
zmodload zsh/zpty
zpty session zsh -f -i

# Runs a command in the session and waits for its end: the line editor drops
# what is typed ahead of it, so nothing is sent before the last has run. The
# marker is split in the echo of the command, whole only in its output.
run() {
  local line
  zpty -w session "$1; print STEP''DONE"
  zpty -r session line '*STEPDONE*'
}

# The first prompt is up once a command is answered.
repeat 100; do
  zpty -w session "print SHELL''UP"
  sleep 0.1
  zpty -rt session line '*SHELLUP*' && break
done
run "PS1='' PROMPT='' RPROMPT=''"
run "fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D"
# Each compadd that adds matches also writes them; the internal calls that only
# collect (-O, -A, -D) pass through untouched.
run "compadd() { if (( \${@[(I)-[OAD]]} )); then builtin compadd \"\$@\"; return; fi; local -a found; builtin compadd -O found \"\$@\"; print -rl -- \$found >> ${(q)2}; builtin compadd \"\$@\"; }"
# A line typed while the editor starts up can still be lost: type it again
# until the completion has written something. Ctrl-U clears the line after.
repeat 20; do
  zpty -w -n session "$3"$'\t'
  run $'\x15'"true"
  [[ -s $2 ]] && break
  sleep 0.1
done
zpty -d session
