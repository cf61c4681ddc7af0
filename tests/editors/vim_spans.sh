#!/usr/bin/env bash
# vim_spans.sh SYNTAXFILE TASK
#
# What Vim marks in a task with Quillon's syntax file, one span a line:
# LINE START END KIND, LINE from 1, START and END byte offsets in the line
# (END exclusive), KIND keyword, remark, string or label; by LINE then START,
# neighbouring spans of one kind merged, unmarked text left out.
#
# Vim runs in silent Ex mode with no vimrc, plugin or viminfo of the user's or
# the machine's (HOME and the XDG folders in a temporary folder). The syntax
# file is installed as syntax/quillon.vim in a runtime folder of its own,
# which with Vim's own runtime makes the whole 'runtimepath' (a copy in the
# machine's vimfiles takes no part), and loaded the way Vim loads any:
# `:syntax on`, then 'syntax' set to quillon in the task's buffer. The task is read as
# Latin-1 with 'encoding' Latin-1 too, so a column is a byte; its line ends
# (CR LF, LF or CR alone) are found by Vim ('fileformats' dos,unix,mac).
# Each byte's kind comes from its syntax group, synID(l, c, 1), and what Vim
# shows for the group: quillonKeyword, quillonRemark, quillonString and
# quillonLabel are the kinds when they are highlighted (linked to a group, or
# given colours), unshown:GROUP when not; a group that is not highlighted
# (quillonWord, a helper group) and no group at all are unmarked text; any
# other highlighted group comes out as other:GROUP.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: vim_spans.sh SYNTAXFILE TASK" >&2
  exit 2
fi
command -v vim >/dev/null || { echo "vim_spans: no vim (apt-get install vim)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$work/vimfiles/syntax"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp -- "$1" "$work/vimfiles/syntax/quillon.vim"
export SPANS_RUNTIME=$work/vimfiles SPANS_TASK=$2 SPANS_OUT=$work/spans SPANS_ERR=$work/error

cat >"$work/spans.vim" <<'VIM'
let s:kinds = {'quillonKeyword': 'keyword', 'quillonRemark': 'remark',
      \ 'quillonString': 'string', 'quillonLabel': 'label'}
let s:known = {}
" The kind of the bytes of syntax group id, by its name and whether Vim shows it.
function s:Kind(id)
  if !has_key(s:known, a:id)
    let name = synIDattr(a:id, 'name')
    let shown = name !=# '' && (synIDtrans(a:id) != a:id ||
          \ execute('highlight ' . name) !~# 'xxx cleared')
    if has_key(s:kinds, name)
      let s:known[a:id] = shown ? s:kinds[name] : 'unshown:' . name
    else
      let s:known[a:id] = shown ? 'other:' . name : ''
    endif
  endif
  return s:known[a:id]
endfunction
try
  set encoding=latin1 fileformats=dos,unix,mac
  " Vim's own runtime and this file's folder only: not a copy the machine has
  " installed in vimfiles.
  let &runtimepath = fnameescape($SPANS_RUNTIME) . ',' . fnameescape($VIMRUNTIME)
  syntax on
  execute 'edit ++enc=latin1 ' . fnameescape($SPANS_TASK)
  set syntax=quillon
  if get(b:, 'current_syntax', '') !=# 'quillon'
    throw 'the syntax file did not set b:current_syntax to "quillon"'
  endif
  let s:out = []
  for s:l in range(1, line('$'))
    let s:n = strlen(getline(s:l))
    let s:start = 0
    let s:kind = ''
    for s:c in range(1, s:n + 1)
      let s:k = ''
      if s:c <= s:n
        let s:k = s:Kind(synID(s:l, s:c, 1))
      endif
      if s:k !=# s:kind || s:c > s:n
        if s:kind !=# ''
          call add(s:out, s:l . ' ' . s:start . ' ' . (s:c - 1) . ' ' . s:kind)
        endif
        let s:start = s:c - 1
        let s:kind = s:k
      endif
    endfor
  endfor
  call writefile(s:out, $SPANS_OUT)
catch
  call writefile([v:exception . ' (' . v:throwpoint . ')'], $SPANS_ERR)
  cquit
endtry
qall!
VIM

if ! vim -es -N -u NONE -i NONE -n --noplugin -S "$work/spans.vim" </dev/null >"$work/vim.out" 2>&1 ||
  [ ! -f "$work/spans" ]; then
  echo "vim_spans: Vim failed:" >&2
  cat "$work/error" "$work/vim.out" >&2 2>/dev/null || true
  exit 1
fi
cat "$work/spans"
