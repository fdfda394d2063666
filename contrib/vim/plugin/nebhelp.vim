" nebhelp for Vim and Neovim: K in normal mode, in the filetypes that the
" help sets serve, shows help on the word at the cursor, with the rest of its
" line after it; :Nebhelp does the same in any buffer, and :Nebhelp WORD...
" shows the help on the words given. Tab at the end shows the next entry of
" the name, and a miss lists the nearest names. In Vim nebhelp runs on the
" terminal, and the editor's screen comes back whole after the key; in
" Neovim it runs in a floating terminal window of 80 by 25, or as much as
" fits, black with a border, that closes when nebhelp ends.
"   let g:nebhelp_filetypes = ['c', 'cpp']  " where K is nebhelp's; the default:
"                           " c cpp python sh bash zsh make awk man help, python
"                           " only where the user's Python set exists
"   let g:nebhelp_no_mappings = 1           " leave K as it is everywhere
"   let g:nebhelp_context = 'code'          " which help sets come first: code
"                           " (the default; code:python, code:cpp and code:c
"                           " in those buffers), or prompt, which also reads
"                           " a line as a shell command (the default in sh,
"                           " bash and zsh buffers)
"   let g:nebhelp_dir = '~/help'            " the help set, a path; else the
"                           " search path of nebhelp(1)
"   let g:nebhelp_command = '/opt/bin/nebhelp'
" Load it by adding its folder to 'runtimepath' in ~/.vimrc or init.vim:
"   set runtimepath+=/path/to/contrib/vim
" (a new ~/.vimrc of Vim's reads $VIMRUNTIME/defaults.vim first, for its
" filetypes: see :help nebhelp-install) and read :help nebhelp.

if exists('g:loaded_nebhelp')
  finish
endif
let g:loaded_nebhelp = 1

let s:filetypes = ['c', 'cpp', 'python', 'sh', 'bash', 'zsh', 'make', 'awk', 'man', 'help']

" The filetype's first part: c of c.doxygen.
function! s:filetype() abort
  return get(split(&filetype, '\.'), 0, '')
endfunction

" Whether the user's help sets hold one of this name, as nebhelp finds them.
function! s:has_set(name) abort
  let data = $XDG_DATA_HOME =~# '^/' ? $XDG_DATA_HOME : $HOME . '/.local/share'
  return filereadable(data . '/nebhelp/' . a:name . '/NEBHELP.IDX')
endfunction

" The directory as the path it names, never expanded as a pattern or a
" command: only a leading ~ stands for the home directory.
function! s:directory(path) abort
  return a:path =~# '^\~\%(/\|$\)' ? $HOME . a:path[1:] : a:path
endfunction

" nebhelp and its arguments: the line is one argument of its own, in UTF-8,
" and the cursor's column counts characters, as a terminal's cells do. The
" words of :Nebhelp WORD... stand for a line with the cursor on the first.
function! s:arguments(words) abort
  if a:words !=# ''
    let line = a:words
    let cursor = 1
  else
    let line = getline('.')
    let cursor = strchars(strpart(line, 0, col('.') - 1)) + 1
  endif
  if &encoding !=# 'utf-8'
    let line = iconv(line, &encoding, 'utf-8')
  endif
  " A zero byte of the file comes as a line feed; either ends a word.
  " nebhelp reads the filetype as it reads a pane's program: in a shell
  " script a line is a command line, and the commands come first; in code
  " the language's set leads.
  let argv = [get(g:, 'nebhelp_command', 'nebhelp'),
        \ '--line=' . substitute(line, '\n', "\x01", 'g'), '--cursor=' . cursor,
        \ '--in=' . s:filetype(), '--integrated']
  if exists('g:nebhelp_context')
    let argv += ['--context=' . g:nebhelp_context]
  endif
  if get(g:, 'nebhelp_dir', '') !=# ''
    let argv += ['-C', s:directory(g:nebhelp_dir)]
  endif
  return argv
endfunction

" What nebhelp said when it could not show help, such as a g:nebhelp_dir
" that is not there, kept on the message line, where the redraw after it
" or the closing float would wipe it.
function! s:show_messages(lines) abort
  echohl ErrorMsg
  for line in a:lines
    echomsg line
  endfor
  echohl None
endfunction

" Vim hands the terminal over for the command; each argument is quoted for
" the shell, with Vim's own ! % # escaped, so no line content is read as code.
" sh, not the user's shell, sends nebhelp's standard error to a file of
" Vim's private temporary folder, as every shell would not.
function! s:run_on_terminal(argv) abort
  let errors = tempname()
  let argv = ['sh', '-c', 'f=$1; shift; exec "$@" 2>"$f"', 'sh', errors] + a:argv
  execute 'silent !' . join(map(argv, 'shellescape(v:val, 1)'))
  redraw!
  if filereadable(errors)
    call s:show_messages(readfile(errors))
    call delete(errors)
  endif
endfunction

" nebhelp's messages are its lines that name it, when it ends with the
" status of a failure (2) or of no terminal (255).
function! s:close(window, buffer, job, status, ...) abort
  let messages = []
  if (a:status == 2 || a:status == 255) && nvim_buf_is_valid(a:buffer)
    let messages = filter(getbufline(a:buffer, 1, '$'), 'v:val =~# "^nebhelp: "')
  endif
  if nvim_win_is_valid(a:window)
    call nvim_win_close(a:window, v:true)
  endif
  if nvim_buf_is_valid(a:buffer)
    execute 'bwipeout!' a:buffer
  endif
  " Once the editor has redrawn what the float covered.
  if !empty(messages)
    call timer_start(0, {-> s:show_messages(messages)})
  endif
endfunction

" Neovim: a terminal window over the editor, the job started from the list.
" Its blanks are the help's own black, not the colours of other floats, and
" a border sets it off from the text beneath; a colour scheme may define the
" two groups first.
function! s:run_in_float(argv) abort
  highlight default NebhelpFloat ctermbg=black ctermfg=grey guibg=#000000 guifg=#aaaaaa
  highlight default link NebhelpBorder NebhelpFloat
  let width = max([1, min([80, &columns - 2])])
  let height = max([1, min([25, &lines - 2])])
  let buffer = nvim_create_buf(v:false, v:true)
  let window = nvim_open_win(buffer, v:true, {'relative': 'editor', 'style': 'minimal',
        \ 'width': width, 'height': height, 'border': 'single',
        \ 'row': (&lines - height - 2) / 2, 'col': (&columns - width - 2) / 2})
  call nvim_win_set_option(window, 'winhighlight',
        \ 'Normal:NebhelpFloat,NormalFloat:NebhelpFloat,FloatBorder:NebhelpBorder')
  let options = {'on_exit': function('s:close', [window, buffer])}
  if has('nvim-0.11')
    call jobstart(a:argv, extend(options, {'term': v:true}))
  else
    call termopen(a:argv, options)
  endif
  startinsert
endfunction

function! s:nebhelp(words) abort
  let argv = s:arguments(a:words)
  if !executable(argv[0])
    echohl ErrorMsg
    echomsg 'nebhelp: cannot run ' . argv[0] . '; set g:nebhelp_command or put it on the PATH'
    echohl None
    return
  endif
  if has('nvim')
    call s:run_in_float(argv)
  else
    call s:run_on_terminal(argv)
  endif
endfunction

" No -bar: "|" and '"' are words that help may be asked on.
command! -nargs=* Nebhelp call s:nebhelp(<q-args>)

" K is nebhelp's in the buffers of the filetypes listed, and given back when
" a buffer's filetype changes to another. Python's K stays the editor's
" (pydoc) by default until a Python set exists.
function! s:map_k() abort
  let listed = index(get(g:, 'nebhelp_filetypes', s:filetypes), s:filetype()) >= 0
  if listed && s:filetype() ==# 'python' && !exists('g:nebhelp_filetypes')
    let listed = get(g:, 'nebhelp_dir', '') !=# '' || s:has_set('python')
  endif
  if listed && !get(g:, 'nebhelp_no_mappings', 0)
    nnoremap <buffer> <silent> K :<C-u>Nebhelp<CR>
    let b:nebhelp_mapped = 1
  elseif get(b:, 'nebhelp_mapped', 0)
    nunmap <buffer> K
    unlet b:nebhelp_mapped
  endif
endfunction

augroup nebhelp
  autocmd!
  autocmd FileType * call s:map_k()
augroup END

" Loaded after buffers were opened (by a plugin manager that loads it late,
" or :packadd), whose FileType has passed: the current buffer gets K now,
" each other one when it is next entered.
call s:map_k()
for s:buffer in getbufinfo({'bufloaded': 1})
  if s:buffer.bufnr != bufnr('') && getbufvar(s:buffer.bufnr, '&filetype') !=# ''
    execute 'autocmd nebhelp BufEnter <buffer=' . s:buffer.bufnr . '> ++once call s:map_k()'
  endif
endfor
unlet! s:buffer
